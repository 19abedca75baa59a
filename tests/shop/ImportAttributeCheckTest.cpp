// The attribute value check of an import: which values are new, the term files, and the term requests
// against the fake shop through the import window.
#include "shop/ImportAttributeCheck.h"

#include "app/ui/Startup.h"
#include "app/ui/TForm2.h"
#include "app/ui/Windows.h"
#include "shop/ProductImport.h"
#include "shop/ui/TForm9.h"
#include "support/FakeShop.h"
#include "support/ProgramFolderFixture.h"
#include "support/RunningProgram.h"

#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using fixture::ProgramFolderFixture;
using shop::AttributeCheckOutcome;
using shop::ImportAttributeCheck;
using shop::ItemAnswer;
using shop::ItemOutcome;
using shop::ProductImport;
using testsupport::FakeShop;

namespace {

using Table = QList<QStringList>;

// An import grid whose columns from 13 on are named by `headers`, holding `rows` (ticked or not).
void fillImport(ProductImport& import, const QStringList& headers, const QList<std::pair<bool, QStringList>>& rows)
{
    platform::StringGrid& grid = import.grid();
    grid.setColCount(13 + int(headers.size()));
    grid.setRowCount(1 + int(rows.size()));
    for (int i = 0; i < headers.size(); ++i)
        grid.setCell(13 + i, 0, headers[i]);
    for (int r = 0; r < rows.size(); ++r)
        for (int i = 0; i < rows[r].second.size(); ++i)
            grid.setCell(13 + i, r + 1, rows[r].second[i]);
    grid.addCheckBoxes(1);
    for (int r = 0; r < rows.size(); ++r)
        grid.setTicked(r + 1, rows[r].first);
}

class AttributeCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        const Table attributeRows{{"Colour", "12"}, {"Size", "13"}, {"EAN", "14"}, {"", "15"}};
        attributes.setColCount(2);
        for (const QStringList& row : attributeRows)
            attributes.appendRow(row);
        folder.write(QStringLiteral("settings/db/atributes_12.csv"), "\xEF\xBB\xBFRed,50\r\n\" Blue\",51\r\n");
        // Term names full of "-": read with the delimiter the files are written with.
        folder.write(QStringLiteral("settings/db/atributes_13.csv"),
                     "\xEF\xBB\xBF"
                     "10-20-30,5\r\n1-2-3,6\r\n");
    }

    // Records the term requests and answers them as a shop that creates every term.
    ImportAttributeCheck::CreateTerm recorder()
    {
        return [this](const QString& name, const QString& id) {
            requests << id + QLatin1Char('/') + name;
            ItemAnswer answer;
            if (refuseAt == requests.size()) {
                answer.reason = QStringLiteral("Invalid term name.");
                answer.status = 400;
                return answer;
            }
            answer.outcome = ItemOutcome::Created;
            answer.id = QString::number(76 + requests.size());
            return answer;
        };
    }
    bool painted(int column, int row) const
    {
        return import.grid().cellColour(column, row) == ImportAttributeCheck::NewValueColour;
    }

    ProgramFolderFixture folder;
    platform::StringGrid attributes;
    ProductImport import;
    QStringList requests;
    int refuseAt = 0;
};

TEST_F(AttributeCheck, FindsEachValueNewToItsAttributeOnceAndCreatesIt)
{
    fillImport(import, {"colour", "Size", "ean", "Unknown", "EAN", "", "Size"},
               {{true, {" Red ", "M", "123", "zzz", "456", "v", ""}},
                {true, {"red", "M", "", "", "", "", "1-2-3"}},
                {false, {"Purple", "L", "", "", "", "", ""}},
                {true, {"M", "Red, dark", "", "", "", "", "10-20-30"}}});
    const AttributeCheckOutcome outcome = ImportAttributeCheck::run(import, attributes, recorder());
    ASSERT_TRUE(outcome.finished()) << outcome.failure->message.toStdString();
    EXPECT_EQ(outcome.found,
              (QStringList{"13 : Size : M", "14 : EAN : 456", "12 : colour : red", "12 : colour : M",
                           "13 : Size : Red, dark"}));
    EXPECT_EQ(outcome.values, (QStringList{"M", "456", "red", "Red, dark"}));
    EXPECT_EQ(requests, (QStringList{"13/M", "14/456", "12/red", "12/M", "13/Red, dark"}));
    EXPECT_EQ(outcome.created, 5);
    const QList<QPair<int, int>> paintedCells{{14, 1}, {17, 1}, {13, 2}, {13, 4}, {14, 4}};
    for (int row = 1; row <= 4; ++row)
        for (int column = 13; column < 20; ++column)
            EXPECT_EQ(painted(column, row), paintedCells.contains({column, row})) << column << "," << row;

    // The new terms are in their files, the comma value quoted, and a second run finds nothing.
    EXPECT_EQ(folder.read(QStringLiteral("settings/db/atributes_13.csv")),
              QByteArray("\xEF\xBB\xBF"
                         "10-20-30,5\r\n1-2-3,6\r\nM,77\r\n\"Red, dark\",81\r\n"));
    EXPECT_EQ(folder.read(QStringLiteral("settings/db/atributes_14.csv")),
              QByteArray("\xEF\xBB\xBF"
                         "456,78\r\n"));
    requests.clear();
    const AttributeCheckOutcome again = ImportAttributeCheck::run(import, attributes, recorder());
    EXPECT_TRUE(again.finished());
    EXPECT_TRUE(again.found.isEmpty());
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_FALSE(painted(13, 2)); // the colours of the last run are gone
}

TEST_F(AttributeCheck, ADryRunListsAndPaintsButSendsAndWritesNothing)
{
    fillImport(import, {"Colour"}, {{true, {"Green"}}});
    const QByteArray before = folder.read(QStringLiteral("settings/db/atributes_12.csv"));
    const AttributeCheckOutcome outcome = ImportAttributeCheck::run(import, attributes, {});
    EXPECT_TRUE(outcome.finished());
    EXPECT_EQ(outcome.found, QStringList{"12 : Colour : Green"});
    EXPECT_TRUE(painted(13, 1));
    EXPECT_EQ(folder.read(QStringLiteral("settings/db/atributes_12.csv")), before);
}

TEST_F(AttributeCheck, QuotesAndEightBitFilesSurviveTheAppend)
{
    // A file without byte-order mark is Windows-1252, and stays so.
    folder.write(QStringLiteral("settings/db/atributes_13.csv"),
                 "Gr\xF6\xDF"
                 "e,5\r\nXL,6");
    fillImport(import, {"Colour", "Size"}, {{true, {"5\" rim", "Größe 2"}}});
    ASSERT_TRUE(ImportAttributeCheck::run(import, attributes, recorder()).finished());
    EXPECT_EQ(folder.read(QStringLiteral("settings/db/atributes_12.csv")),
              QByteArray("\xEF\xBB\xBFRed,50\r\n\" Blue\",51\r\n\"5\"\" rim\",77\r\n"));
    EXPECT_EQ(folder.read(QStringLiteral("settings/db/atributes_13.csv")),
              QByteArray("Gr\xF6\xDF"
                         "e,5\r\nXL,6\r\nGr\xF6\xDF"
                         "e 2,78\r\n"));
    EXPECT_EQ(ImportAttributeCheck::termIdByName("12", "5\" rim"), QStringLiteral("77"));
    EXPECT_EQ(ImportAttributeCheck::termIdByName("12", "Blue"), QStringLiteral("51"));
    EXPECT_EQ(ImportAttributeCheck::termIdByName("13", "XL"), QStringLiteral("6"));
}

TEST_F(AttributeCheck, ARefusedTermStopsTheCheckThereAndIsNotRecorded)
{
    fillImport(import, {"Colour", "Size"}, {{true, {"Green", "XXL"}}, {true, {"Pink", "S"}}});
    refuseAt = 2;
    const QByteArray sizes = folder.read(QStringLiteral("settings/db/atributes_13.csv"));
    const AttributeCheckOutcome outcome = ImportAttributeCheck::run(import, attributes, recorder());
    ASSERT_FALSE(outcome.finished());
    EXPECT_EQ(outcome.failure->message,
              QStringLiteral("The term \"XXL\" of attribute 13 was not created. Invalid term name."));
    EXPECT_EQ(requests, (QStringList{"12/Green", "13/XXL"})); // row 2 is never examined
    EXPECT_EQ(outcome.found, (QStringList{"12 : Colour : Green", "13 : Size : XXL"}));
    EXPECT_TRUE(painted(14, 1));
    EXPECT_FALSE(painted(13, 2));
    EXPECT_EQ(folder.read(QStringLiteral("settings/db/atributes_13.csv")), sizes);
    EXPECT_EQ(ImportAttributeCheck::termIdByName("12", "Green"), QStringLiteral("77"));
}

TEST_F(AttributeCheck, AnIdThatIsNoNumberStopsWithTheConversionError)
{
    attributes.setCell(1, 1, QStringLiteral("x13"));
    fillImport(import, {"Colour", "Size"}, {{true, {"Green", "XXL"}}});
    const AttributeCheckOutcome outcome = ImportAttributeCheck::run(import, attributes, {});
    ASSERT_FALSE(outcome.finished());
    EXPECT_EQ(outcome.failure->message, QStringLiteral("'x13' is not a valid integer value"));
    EXPECT_EQ(outcome.found, QStringList{"12 : Colour : Green"});
}

// --- through the window, against the shop ---

class ImportWindowTerms : public fixture::RunningProgram {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(shop.start());
        colour = shop.addAttribute(QStringLiteral("Colour"));
        shop.addTerm(colour, QStringLiteral("Red"));
        folder.writeStandardFiles(3);
        folder.writeTable(QStringLiteral("settings/db/atributes.csv"), {{"Colour", QString::number(colour)}});
        folder.writeTable(QStringLiteral("settings/db/atributes_%1.csv").arg(colour), {{"Red", "1"}});
        startProgram();
        program->windows().form2->setShopSettings({shop.baseUrl(), shop.key(), shop.secret()});
        form = program->windows().form9;
        QStringList row(14);
        row[2] = QStringLiteral("N-1");
        row[13] = QStringLiteral("Green");
        QStringList header(14);
        header[13] = QStringLiteral("colour");
        folder.writeTable(QStringLiteral("import.csv"), {header, row});
        ASSERT_TRUE(form->productImport().dropFile(folder.file(QStringLiteral("import.csv"))));
        form->productImport().grid().setTicked(1, true);
        shop.clearRequests();
    }
    void check(bool dryRun)
    {
        form->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(dryRun);
        form->findChild<QPushButton*>(QStringLiteral("Button5"))->click();
    }
    QString label6() { return form->findChild<QLabel*>(QStringLiteral("Label6"))->text(); }
    QString memo(const char* name) { return form->findChild<QPlainTextEdit*>(QLatin1String(name))->toPlainText(); }
    QString termFile() const { return QStringLiteral("settings/db/atributes_%1.csv").arg(colour); }

    FakeShop shop;
    int colour = 0;
    shop::TForm9* form = nullptr;
};

TEST_F(ImportWindowTerms, ADryRunUnlocksTheInsertAndSendsNothing)
{
    EXPECT_TRUE(form->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->isChecked());
    EXPECT_EQ(label6(), QStringLiteral("....."));
    const QByteArray before = folder.read(termFile());
    check(true);
    EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("Button1"))->isEnabled());
    EXPECT_EQ(memo("Memo5"), QStringLiteral("%1 : colour : Green").arg(colour));
    EXPECT_EQ(memo("Memo7"), QStringLiteral("Green"));
    EXPECT_EQ(label6(), QStringLiteral("1"));
    EXPECT_EQ(shop.requestCount(), 0);
    EXPECT_EQ(folder.read(termFile()), before);
    EXPECT_TRUE(folder.dialogs.errors.isEmpty());
}

TEST_F(ImportWindowTerms, ARealRunCreatesTheTermOnceAndRecordsIt)
{
    check(false);
    EXPECT_TRUE(folder.dialogs.errors.isEmpty()) << folder.dialogs.errors.join('\n').toStdString();
    ASSERT_EQ(shop.requestCount(), 1);
    const auto request = shop.lastRequest();
    EXPECT_EQ(request.method, QByteArray("POST"));
    EXPECT_EQ(request.path, QStringLiteral("/wp-json/wc/v2/products/attributes/%1/terms").arg(colour).toUtf8());
    EXPECT_EQ(QJsonDocument::fromJson(request.body).object(), (QJsonObject{{"name", "Green"}}));
    const QList<testsupport::FakeTerm> terms = shop.terms(colour);
    ASSERT_EQ(terms.size(), 2);
    EXPECT_EQ(terms[1].name, QStringLiteral("Green"));
    EXPECT_TRUE(folder.read(termFile()).endsWith(QStringLiteral("Green,%1\r\n").arg(terms[1].id).toUtf8()));
    EXPECT_EQ(label6(), QStringLiteral("1"));

    check(false);
    EXPECT_EQ(shop.requestCount(), 1);
    EXPECT_EQ(label6(), QStringLiteral("0"));
    EXPECT_EQ(memo("Memo5"), QString());
}

TEST_F(ImportWindowTerms, ATermTheShopRefusesIsShownAndNotRecorded)
{
    check(true); // Label6 reads 1 from here on
    shop.addTerm(colour, QStringLiteral("Green")); // the shop has it, the term file does not: term_exists
    const QByteArray before = folder.read(termFile());
    check(false);
    ASSERT_EQ(folder.dialogs.errors.size(), 1);
    EXPECT_TRUE(folder.dialogs.errors[0].startsWith(QStringLiteral("The term \"Green\" of attribute")));
    EXPECT_EQ(folder.read(termFile()), before);
    EXPECT_EQ(label6(), QStringLiteral("1"));
    EXPECT_EQ(memo("Memo7"), QStringLiteral("Green")); // still listed

    shop.addFault(testsupport::ShopFault::of(testsupport::ShopFault::Kind::Status).withStatus(503));
    check(false);
    ASSERT_EQ(folder.dialogs.errors.size(), 2);
    EXPECT_TRUE(folder.dialogs.errors[1].contains(QStringLiteral("503"))) << folder.dialogs.errors[1].toStdString();
    EXPECT_EQ(folder.read(termFile()), before);
}

} // namespace
