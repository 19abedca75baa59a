/*
 * Starts a fake shop before each test, points the shop settings at it and fills a small product
 * table; the window is built on the first call of form(). A test presses a wizard button, waits
 * until the wizard and the running jobs are idle, then reads the status label, the dialogs, the
 * local files or the requests the shop recorded. The window is given pointers to the fixture's
 * tables, so teardown lets the jobs end, destroys the window and only then stops the shop.
 */
#pragma once

// The catalogue wizard against the fake shop: the shop settings window offscreen over a small product
// table, with the upsell table and the product log it clears, and a way to wait for its jobs.

#include "ShopTestSupport.h"
#include "platform/StringGrid.h"
#include "shop/ProductLog.h"
#include "shop/ShopData.h"
#include "shop/UpsellTable.h"
#include "shop/ui/TForm3.h"
#include "support/FakeShop.h"
#include "table/RunningJobs.h"

#include <QComboBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <ostream>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
// GoogleTest finds PrintTo through the argument's namespace, so both overloads stay in the global
// one, where Qt's types live.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << "{\n";
    for (const QString& text : list)
        *os << "  \"" << text.toStdString() << "\"\n";
    *os << "}";
}

namespace shoptest {

inline const QByteArray bom("\xEF\xBB\xBF");

class WizardTest : public ProgramFolderTest {
protected:
    static testsupport::FakeShop::Options shopOptions()
    {
        // With this second key pair a request signs in, but a write is refused with 401;
        // useReadOnlyKey() switches to it.
        testsupport::FakeShop::Options o;
        o.readOnlyKey = "ck_read_only";
        o.readOnlySecret = "cs_read_only";
        return o;
    }
    WizardTest()
        : shop(shopOptions())
    {
    }
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // baseUrl() contains the server's port, so the shop must be listening before its address
        // goes into the settings.
        ASSERT_TRUE(shop.start());
        data.setShopSettings({shop.baseUrl(), shop.key(), shop.secret()});
        // Six columns of the fixed layout, then the columns the wizard works on.
        setProductTable({{"c0", "c1", "c2", "c3", "c4", "c5", "cat", "Kleur", "hash"},
                         {"", "", "A1", "", "", "", "Chairs", "Red", "h1"},
                         {"", "", "A2", "", "", "", "Tables", "red", "h2"},
                         {"", "", "A3", "", "", "", "Chairs", "Red ", "h1"},
                         {"", "", "A4", "", "", "", "Lamps", "", "h3"}});
    }
    void TearDown() override
    {
        // waitIdle() dereferences the window, which does not exist in a test that never called
        // form().
        if (window)
            EXPECT_TRUE(waitIdle());
        window.reset();
        shop.stop();
        ProgramFolderTest::TearDown();
    }
    void setProductTable(const QList<QStringList>& rows)
    {
        productTable.setFixedRows(1);
        productTable.setRowCount(0);
        // The first row decides the column count, so rows must not be empty.
        productTable.setColCount(int(rows.first().size()));
        productTable.setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            productTable.setRowCells(r, rows[r]);
    }
    shop::TForm3& form()
    {
        // After window.reset() the next call builds a fresh window over the same data and tables.
        if (!window) {
            window = std::make_unique<shop::TForm3>(data, shop::TForm3::Links{&productTable, nullptr});
            window->wizard().setLocalTables(&upsells, &productLog);
        }
        return *window;
    }
    template <typename W> W* child(const char* name)
    {
        W* found = form().findChild<W*>(QString::fromLatin1(name));
        // ASSERT_ macros need a void function, so an unknown name is recorded as a failure and
        // null is returned.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QPushButton* button(const char* name) { return child<QPushButton>(name); }
    QString status() { return child<QLabel>("Label3")->text(); }
    void chooseColumn(const QString& text) { child<QComboBox>("ComboBox1")->setEditText(text); }
    void useReadOnlyKey() { data.setShopSettings({shop.baseUrl(), "ck_read_only", "cs_read_only"}); }

    // Clicks a wizard button and waits until its job has ended.
    void run(const char* name)
    {
        QPushButton* b = button(name);
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
        ASSERT_TRUE(waitIdle()) << name;
    }
    bool waitIdle()
    {
        // qWaitFor keeps the event loop running between checks, so queued signals still arrive. It
        // gives up with false after 60 seconds.
        return QTest::qWaitFor([this] { return !window->wizard().busy() && table::RunningJobs::running() == 0; }, 60000);
    }

    // "METHOD path body" of each request, the query's _method and page joined to the path.
    QStringList received() const
    {
        QStringList out;
        for (const testsupport::RecordedRequest& r : shop.requests()) {
            QString line = QString::fromLatin1(r.method) + ' ' + r.decodedPath;
            QStringList query;
            // The order comes from this list, not from the request: "?page=2&per_page=100" is
            // shown as "?per_page=100&page=2". Other parameters are left out.
            for (const char* name : {"_method", "per_page", "page"})
                if (r.hasQuery(name))
                    query << QString::fromLatin1(name) + '=' + r.queryValue(name);
            if (!query.isEmpty())
                line += '?' + query.join('&');
            if (!r.body.isEmpty())
                line += ' ' + QString::fromUtf8(r.body);
            out << line;
        }
        return out;
    }

    static QByteArray hashOf(const QString& path)
    {
        return QCryptographicHash::hash(readBytes(path), QCryptographicHash::Sha256).toHex();
    }

    testsupport::FakeShop shop;
    shop::ShopData data;
    platform::StringGrid productTable;
    shop::UpsellTable upsells;
    shop::ProductLog productLog;
    RecordedDialogs dialogs;
    // Declared last and so destroyed first, before the tables it points to.
    std::unique_ptr<shop::TForm3> window;
};

} // namespace shoptest
