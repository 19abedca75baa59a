// The feed window's settings file: reading tolerant Booleans, going on with defaults, writing seven lines.
#include "feeds/StockSettings.h"

#include "support/ProgramFolderFixture.h"

#include <gtest/gtest.h>

using feeds::StockSettings;

namespace {

// Any number other than 0 is true, including -1 and 2. An empty text or "yes" gives no value
// instead of false, which lets a loader report the line and keep its default.
TEST(StockSettingsTest, BooleansInAnyCaseOrAsNumbers)
{
    const struct {
        const char* text;
        std::optional<bool> value;
    } cases[] = {{"true", true}, {"TRUE", true}, {"False", false},   {"1", true},          {"-1", true},
                 {"0", false},   {"2", true},    {"", std::nullopt}, {"yes", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(StockSettings::readBoolean(QString::fromUtf8(c.text)), c.value) << c.text;
}

// The settings are found by position. "kept" on the sixth line belongs to no setting, and the
// seventh is positiveStockOnly.
TEST(StockSettingsTest, ReadsEveryLine)
{
    fixture::ProgramFolderFixture folder;
    folder.writeLines("settings/stock_settings.csv",
                      {"TRUE", "0", "http://127.0.0.1/s.csv", "http://127.0.0.1/b.csv", "DE", "kept", "1"});
    const feeds::StockSettingsLoad load = feeds::loadStockSettings(StockSettings::filePath());
    EXPECT_TRUE(load.errors.isEmpty());
    EXPECT_TRUE(load.settings.updatePricing);
    EXPECT_FALSE(load.settings.onlyLocal);
    EXPECT_EQ(load.settings.stockUrl, QStringLiteral("http://127.0.0.1/s.csv"));
    EXPECT_EQ(load.settings.bestPricesUrl, QStringLiteral("http://127.0.0.1/b.csv"));
    EXPECT_EQ(load.settings.country, QStringLiteral("DE"));
    EXPECT_TRUE(load.settings.positiveStockOnly);
}

// Errors never stop the loading. A missing file gives one error and leaves the defaults, such as
// country FR. In the three-line file, "maybe" and the absent seventh line each give an error,
// while the absent text lines give none.
TEST(StockSettingsTest, ShortOrMissingFileGivesErrorsAndDefaults)
{
    fixture::ProgramFolderFixture folder;
    feeds::StockSettingsLoad load = feeds::loadStockSettings(StockSettings::filePath());
    ASSERT_EQ(load.errors.size(), 1);
    EXPECT_TRUE(load.errors.first().startsWith(QStringLiteral("Cannot open file \"")))
        << qPrintable(load.errors.first());
    EXPECT_EQ(load.settings.country, QStringLiteral("FR"));

    folder.writeLines("settings/stock_settings.csv", {"true", "maybe", "http://x"});
    load = feeds::loadStockSettings(StockSettings::filePath());
    EXPECT_EQ(load.errors, (QStringList{"'maybe' is not a valid boolean value", "'' is not a valid boolean value"}));
    EXPECT_TRUE(load.settings.updatePricing); // what could be read, is
    EXPECT_FALSE(load.settings.onlyLocal);
    EXPECT_EQ(load.settings.stockUrl, QStringLiteral("http://x"));

    // The next save writes all seven lines.
    load.settings.onlyLocal = true;
    // The lines read earlier are passed back in, so that the writer can keep those that belong to
    // no setting.
    ASSERT_TRUE(feeds::saveStockSettings(StockSettings::filePath(), load.settings, load.lines).ok());
    // The country line is empty here: the default FR applied to the missing file, not to one that
    // ends before its fifth line.
    EXPECT_EQ(folder.read("settings/stock_settings.csv"),
              QByteArray("true\r\ntrue\r\nhttp://x\r\n\r\n\r\n\r\nfalse\r\n"));
}

// Counted from 0, line five is the sixth, which has no setting and must survive a save, as must
// the extra eighth line. Booleans read as "1" or "0" are written as words, so the untouched
// onlyLocal turns from "0" into "false".
TEST(StockSettingsTest, SaveKeepsLineFive)
{
    fixture::ProgramFolderFixture folder;
    folder.writeLines("settings/stock_settings.csv", {"1", "0", "s", "b", "IT", "line five", "0", "extra"});
    feeds::StockSettingsLoad load = feeds::loadStockSettings(StockSettings::filePath());
    load.settings.updatePricing = false;
    load.settings.country = QStringLiteral("NL");
    ASSERT_TRUE(feeds::saveStockSettings(StockSettings::filePath(), load.settings, load.lines).ok());
    EXPECT_EQ(folder.read("settings/stock_settings.csv"),
              QByteArray("false\r\nfalse\r\ns\r\nb\r\nNL\r\nline five\r\nfalse\r\nextra\r\n"));
}

} // namespace
