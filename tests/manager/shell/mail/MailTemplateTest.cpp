#include "manager/shell/mail/MailTemplate.h"

#include <gtest/gtest.h>

namespace {

struct TemplateCase {
    const char* mailTemplate;
    const char* site;
    const char* expected;
};

// Site "Rome" unless the case brings its own, serial "SN1", alias "Bridge", last event 3 of 17,
// at 07/03/2014 09:05:00.
TEST(ExpandMailTemplate, FillsEachKeywordInOrderWhateverItsCase)
{
    const TemplateCase cases[] = {
        {"", "Rome", ""},
        {"   ", "Rome", ""},
        {"  %_serial_%-%_Site_%  ", "Rome", "SN1-Rome"},
        {"%_DATE_% %_TIME_%", "Rome", "07/03/2014 09:05:00"},
        {"%_LAST_EVENT_%/%_Total_Events_% %_ALIAS_%", "Rome", "3/17 Bridge"},
        {"%_last_event_% of %_TOTAL_EVENTS_%, %_SITE_% again %_site_%", "Rome", "3 of 17, Rome again Rome"},
        {"Alarm  at %_ALIAS", "Rome", "Alarm  at %_ALIAS"},
        // A keyword that the site brings in is filled by a later step, never by an earlier one.
        {"%_SITE_%", "A%_SERIAL_%", "ASN1"},
        {"%_SITE_%", "%_date_%X", "%_date_%X"},
    };
    const QDateTime now(QDate(2014, 3, 7), QTime(9, 5, 0));
    for (const TemplateCase& c : cases) {
        SCOPED_TRACE(c.mailTemplate);
        EXPECT_EQ(shell::expandMailTemplate(QString::fromLatin1(c.mailTemplate), QString::fromLatin1(c.site),
                      QStringLiteral("3"), QStringLiteral("17"), QStringLiteral("SN1"), QStringLiteral("Bridge"), now),
            QString::fromLatin1(c.expected));
    }
}

}  // namespace
