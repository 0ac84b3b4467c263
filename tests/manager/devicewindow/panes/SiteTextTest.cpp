// The site and alias a configuration keeps reach the instrument through the engine control and
// come back byte for byte: both sides use the instrument's code page, where "€" is 0x80.

#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/files/FixedText.h"
#include "tests/engine/link/ControlOnSimFixture.h"

#include <QByteArray>

namespace {

class SiteTextTest : public zvtest::ControlOnSimFixture {
protected:
    // A fresh control on the same instrument, which reads the texts back from it.
    void reopen()
    {
        recorder_.reset();
        control_.reset();
        makeControl();
        ASSERT_EQ(control().Open(QStringLiteral("QMA/0002"), 1), 0);
        zvtest::pumpFor([this] { return !fired(zvtest::kInfoError).empty(); });
    }

    template <std::size_t Width>
    static QByteArray bytes(const char (&field)[Width])
    {
        return QByteArray(field, static_cast<qsizetype>(Width));
    }
};

TEST_F(SiteTextTest, AEuroSiteAndAliasRoundTripThroughTheControlAndTheConfiguration)
{
    openSecondInstrument();
    shell::DeviceConfig stored;
    shell::setFixedText(stored.block2.site, QStringLiteral("Café € 5"));
    shell::setFixedText(stored.block2.alias, QStringLiteral("Pier™"));
    ASSERT_EQ(bytes(stored.block2.site).left(8), QByteArray("Caf\xe9 \x80 5"));

    control().setSite(shell::fixedText(stored.block2.site));
    control().setAlias(shell::fixedText(stored.block2.alias));
    EXPECT_EQ(sim().nameData(1).substr(0, 8), "Caf\xe9 \x80 5");
    EXPECT_EQ(sim().nameData(1).substr(22, 5), "Pier\x99");

    reopen();
    EXPECT_EQ(control().site().trimmed(), QStringLiteral("Café € 5"));
    EXPECT_EQ(control().alias().trimmed(), QStringLiteral("Pier™"));
    shell::DeviceConfig again;
    shell::setFixedText(again.block2.site, control().site());
    shell::setFixedText(again.block2.alias, control().alias());
    EXPECT_EQ(bytes(again.block2.site), bytes(stored.block2.site));
    EXPECT_EQ(bytes(again.block2.alias), bytes(stored.block2.alias));
}

}  // namespace
