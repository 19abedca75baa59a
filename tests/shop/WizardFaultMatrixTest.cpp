// Each step of the catalogue wizard and the shop reset against a shop that fails in each way a shop can fail
// (the same faults as the product jobs meet): the step must end, what it shows must say why it failed and
// never report success, every local list file must stay as it was, and the window must stay responsive while
// the step waits on the shop.
#include "WizardTestSupport.h"
#include "shop/CatalogueWizard.h"
#include "support/FaultMatrix.h"
#include "support/ShortSession.h"
#include "table/RowJob.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>

using namespace shop;
using namespace shoptest;
using testsupport::FaultCase;

namespace {

struct Step {
    const char* name;
    const char* button;
    const char* column; // the column box's text; empty: left as it is
};

const Step steps[] = {
    {"SynchroniseFilters", "Button6", ""},
    {"CreateCategories", "Button9", "cat"},
    {"CreateAttribute", "Button5", "Kleur"},
    {"CreateTags", "Button16", ""},
    {"ResetShop", "Button18", ""},
};

void PrintTo(const Step& step, std::ostream* out)
{
    *out << step.name;
}

class WizardFaultMatrix : public WizardTest, public ::testing::WithParamInterface<Step> {
protected:
    // A shop with a little of everything, the local lists that mirror it, and more categories and tags to
    // create than a job may send to a silent shop.
    void seed()
    {
        QList<QStringList> table{{"c0", "c1", "c2", "c3", "c4", "c5", "cat", "Kleur", "hash"}};
        for (int n = 1; n <= 6; ++n)
            table.append({"", "", QStringLiteral("A%1").arg(n), "", "", "", QStringLiteral("Cat %1").arg(n), "Red",
                          QStringLiteral("h%1").arg(n)});
        setProductTable(table);
        shop.addAttribute("Colour");
        shop.addDefaultCategory();
        shop.addCategory("Chairs");
        QByteArray tags = bom;
        for (int n = 1; n <= 4; ++n)
            tags += "t" + QByteArray::number(n) + "," + QByteArray::number(shop.addTag(QStringLiteral("t%1").arg(n)))
                + "\r\n";
        writeBytes(file("settings/db/atributes.csv"), bom + "Colour,1\r\n");
        writeBytes(file("settings/db/atributes_1.csv"), bom + "Red,1\r\n");
        writeBytes(file("settings/db/categories.csv"), bom + "Chairs,2\r\nUncategorized,1\r\n\"\",\"\"\r\n");
        writeBytes(file("settings/db/tags.csv"), tags + "\"\",\"\"\r\n");
        writeBytes(file("settings/shop_wizzard.txt"), "");
        writeBytes(file("settings/db/upsell_ids.csv"), bom + "id,upsells\r\n12,13\r\n");
        writeBytes(file("settings/db/product_log.csv"), bom + "12,http://shop/p/a/,A\r\n");
        ASSERT_TRUE(upsells.load());
        ASSERT_TRUE(productLog.load());
    }

    // Every file under settings/ by name, with its hash.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> out;
        QDirIterator it(file("settings"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            out.insert(path, hashOf(path));
        }
        return out;
    }
};

TEST_P(WizardFaultMatrix, EndsNamesTheFailureAndKeepsTheLocalLists)
{
    const Step& step = GetParam();
    for (const FaultCase& f : testsupport::faultCases()) {
        SCOPED_TRACE(f.name);
        window.reset();
        shop.reset();
        dialogs.errors.clear();
        dialogs.infos.clear();
        seed();
        form().wizard().setTransport(
            [] { return std::make_unique<testsupport::ShortSession>(testsupport::FaultReadTimeoutMs); });
        if (*step.column)
            chooseColumn(QLatin1String(step.column));
        button(step.button)->setEnabled(true);
        const QMap<QString, QByteArray> before = files();
        shop.addFault(f.fault);

        testsupport::Heartbeat heartbeat;
        QElapsedTimer starting;
        starting.start();
        button(step.button)->click();
        const qint64 startMs = starting.elapsed();
        ASSERT_TRUE(waitIdle()) << "the step did not end";

        const QString shown = (QStringList{status()} + dialogs.errors + dialogs.infos).join('\n');
        EXPECT_TRUE(f.named(shown)) << shown.toStdString();
        for (const char* success : {CatalogueWizard::CategoriesCompletedText, CatalogueWizard::FiltersUploadedText,
                                    CatalogueWizard::TagsUpdatedText})
            EXPECT_FALSE(shown.startsWith(QLatin1String(success))) << shown.toStdString();
        EXPECT_EQ(files(), before);
        // A shop that does not answer gets a few items, not one time-out per item.
        if (f.fault.kind == testsupport::ShopFault::Kind::NoAnswer)
            EXPECT_LE(shop.requestCount(), table::NoAnswerLimit + 1);
        EXPECT_LE(std::max(startMs, heartbeat.longestStallMs()), testsupport::MaxStallMs);
        EXPECT_TRUE(button(step.button)->isEnabled() || !form().wizard().busy());
    }
}

INSTANTIATE_TEST_SUITE_P(EachWizardStep, WizardFaultMatrix, ::testing::ValuesIn(steps),
                         [](const ::testing::TestParamInfo<Step>& info) { return std::string(info.param.name); });

} // namespace
