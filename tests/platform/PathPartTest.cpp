/*
 * Checks how free text becomes file paths that cannot leave a given root folder. One table of
 * awkward texts feeds three tests: the texts are cleaned, cleaned a second time, and joined into
 * paths that are then tested against the root. The later tests turn to paths that were not built
 * by joining, such as ones with dot-dot steps, relative ones and ones that pass through symbolic
 * links. Each fixture test works in its own temporary folder, which QTemporaryDir removes
 * afterwards.
 */
#include "platform/paths/PathPart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::cleanPathPart;
using platform::isUnderRoot;
using platform::joinUnderRoot;

namespace {

// A raw text and the part it must become. The expected value also serves as input: one test cleans
// it again and another builds the expected path from it, so it has to be a valid part itself.
struct CleanCase {
    QString text;
    QString expected;
};

// The texts that a site, alias or serial number could hold to break out of its folder, or to
// make a name the file system refuses.
const CleanCase kCleanCases[] = {
    {"..", "_"},
    {".", "_"},
    {"", "_"},
    {QString(QChar(0x01)), "_"},
    {"a/b", "ab"},
    {"x\\y:z", "xyz"},
    {"  .site. ", "site"},
    {"*?\"<>|", "_"},
    {"../../etc", "etc"},
    {"Room 12.b", "Room 12.b"},
    {QString("tab\there") + QChar(0x7F), "tabhere"},
    {QString("nul") + QChar(0) + "byte", "nulbyte"},
    {" . . ", "_"},
    {"Überprüfung Süd", "Überprüfung Süd"},
    // Code points that print nothing: C1 controls, format characters such as a right-to-left
    // override that disguises a name, separators, a lone half of a surrogate pair, non-characters.
    {QString("a") + QChar(0x85) + "b" + QChar(0x9B) + "c" + QChar(0x80), "abc"},
    {QString(QChar(0x9F)), "_"},
    {QString("report") + QChar(0x202E) + "fdp.trc", "reportfdp.trc"},
    {QString(QChar(0xFEFF)) + "zero" + QChar(0x200B) + "width" + QChar(0xAD), "zerowidth"},
    {QString("line") + QChar(0x2028) + "para" + QChar(0x2029), "linepara"},
    {QString("half") + QChar(0xD800) + "pair" + QChar(0xDC00), "halfpair"},
    {QString("non") + QChar(0xFFFF) + "char" + QChar(0xFDD0), "nonchar"},
    {QString("Smile ") + QString::fromUcs4(U"\U0001F600") + QChar(0xA0) + "Данные",
     QString("Smile ") + QString::fromUcs4(U"\U0001F600") + QChar(0xA0) + "Данные"},
};

// States the minimum a part must satisfy, independently of the table, so a wrong expected value in
// a new row is caught here even when cleanPathPart agrees with it.
bool isSafePart(const QString& part)
{
    return !part.isEmpty() && part != "." && part != ".." && !part.contains('/') && !part.contains(QChar(0));
}

class PathPartTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a root that
    // was never created.
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }

    QString root() const { return root_.path(); }
    // QDir-style joining only: the path need not exist, and dot-dot steps stay in the text, which
    // the cases below depend on.
    QString inRoot(const QString& relative) const { return root_.filePath(relative); }

private:
    QTemporaryDir root_;
};

}  // namespace

TEST(CleanPathPart, EveryTextBecomesASafeNonEmptyPart)
{
    for (const CleanCase& c : kCleanCases) {
        const QString part = cleanPathPart(c.text);
        EXPECT_EQ(part, c.expected) << c.text.toStdString();
        EXPECT_TRUE(isSafePart(part)) << c.text.toStdString();
    }
}

// Cleaning must be idempotent, or a name that was stored clean would lead to a different folder
// when it is cleaned again. For example ".." gives "_", and "_" must stay "_".
TEST(CleanPathPart, CleanPartIsLeftAsItIs)
{
    for (const CleanCase& c : kCleanCases)
        EXPECT_EQ(cleanPathPart(c.expected), c.expected) << c.expected.toStdString();
}

TEST_F(PathPartTest, PathsBuiltFromAnyTextStayUnderTheRoot)
{
    for (const CleanCase& c : kCleanCases) {
        // The same text is used for two nested parts, so an uncleaned ".." would climb two levels.
        // Cleaned, it gives "_/_/file.dat" below the root.
        const QString path = joinUnderRoot(root(), {c.text, c.text, "file.dat"});
        ASSERT_FALSE(path.isEmpty()) << c.text.toStdString();
        EXPECT_TRUE(isUnderRoot(root(), path)) << path.toStdString();
        EXPECT_EQ(path, QDir(root()).filePath(c.expected + '/' + c.expected + "/file.dat"));
    }
}

TEST_F(PathPartTest, PathsLeavingTheRootAreRecognised)
{
    // Only data/site exists. The cases that go through "missing" or "not/yet" therefore show that
    // the answer does not require the path to be on disk.
    ASSERT_TRUE(QDir(root()).mkpath("data/site"));
    struct Case {
        QString path;
        bool under;
    };
    // The sibling case begins with the same characters as the root, so a plain prefix comparison
    // would accept it. "data/missing/../../../elsewhere" goes down two levels and up three, ending
    // beside the root, while "data/missing/../site/x" stays inside. The root counts as under
    // itself, and an empty path does not.
    const Case cases[] = {
        {inRoot("data"), true},
        {inRoot("data/site/not/yet/created.csv"), true},
        {inRoot("data/../data/site"), true},
        {root(), true},
        {inRoot("data/missing/../site/x"), true},
        {inRoot(".."), false},
        {inRoot("data/../../elsewhere"), false},
        {inRoot("data/missing/../../../elsewhere"), false},
        {root() + "-sibling/file", false},
        {"/", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUnderRoot(root(), c.path), c.under) << c.path.toStdString();
}

TEST_F(PathPartTest, RelativePathIsTakenFromTheWorkingFolder)
{
    // The working folder belongs to the whole process. Both answers are stored first and the
    // folder is put back before the expectations, so later tests start from the folder they
    // expect.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(root()));
    const bool inside = isUnderRoot(root(), "a/b.txt");
    const bool outside = isUnderRoot(root(), "../b.txt");
    QDir::setCurrent(previous);
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
}

TEST_F(PathPartTest, LinkBelowTheRootLeadingOutIsCaught)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    ASSERT_TRUE(QDir(root()).mkpath("data/inner"));
    // QFile::link takes the target first and the name of the new link second, so data/out points
    // to the other temporary folder.
    ASSERT_TRUE(QFile::link(elsewhere.path(), inRoot("data/out")));
    ASSERT_TRUE(QFile::link(inRoot("data/inner"), inRoot("data/in")));
    // The target of this link would lie inside the root but does not exist. The cases below expect
    // such a link to be refused, both as the path itself and as a folder on the way.
    ASSERT_TRUE(QFile::link(inRoot("data/nowhere"), inRoot("data/dangling")));

    struct Case {
        QString path;
        bool under;
    };
    const Case cases[] = {
        {inRoot("data/out/file"), false},
        {inRoot("data/in/file"), true},
        {inRoot("data/in/../file"), true},
        {inRoot("data/dangling"), false},
        {inRoot("data/dangling/file"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isUnderRoot(root(), c.path), c.under) << c.path.toStdString();
    // Each of these parts is clean on its own, so the empty result can only come from checking the
    // joined path against the links on disk.
    EXPECT_TRUE(joinUnderRoot(root(), {"data", "out", "file"}).isEmpty());
}

TEST_F(PathPartTest, LinkedRootStillHoldsItsOwnFiles)
{
    const QString linkedRoot = inRoot("linked");
    ASSERT_TRUE(QDir(root()).mkpath("real"));
    ASSERT_TRUE(QFile::link(inRoot("real"), linkedRoot));
    // As text, real/file is not below linked. The answer is true only if the root is resolved
    // through its link as well as the path.
    EXPECT_TRUE(isUnderRoot(linkedRoot, inRoot("real/file")));
    EXPECT_FALSE(joinUnderRoot(linkedRoot, {"site", "file"}).isEmpty());
}

TEST(JoinUnderRoot, EmptyRootGivesNoPath)
{
    EXPECT_TRUE(joinUnderRoot("", {"a"}).isEmpty());
}
