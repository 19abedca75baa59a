// Feed downloads against the tests' own loopback server: the body, Last-Modified, refusals of addresses
// that are no http(s), redirects, error statuses, slow and dropped answers, and addresses as they are shown.
#include "platform/TextDownload.h"

#include "support/FakeHttpServer.h"

#include <QElapsedTimer>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::FakeHttpServer;

namespace {

class TextDownloadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        limits.connectMs = 5000;
        limits.getMs = 1500;
        limits.headMs = 1500;
        ASSERT_TRUE(server.start([this](const testsupport::HttpRequest& request) { return answer(request); }));
    }
    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.port()).arg(QString::fromLatin1(path));
    }

    testsupport::HttpResponse answer(const testsupport::HttpRequest& request)
    {
        testsupport::HttpResponse r;
        const QByteArray path = request.path;
        if (path == "/stock.csv") {
            r.headers = {{"Last-Modified", "Thu, 03 Feb 2022 08:05:00 GMT"}, {"Content-Type", "text/csv"}};
            r.body = "SKU;PRICE;STOCK;MIN PRICE\nA;1;2;3\n";
        } else if (path == "/nodate.csv") {
            r.body = "x";
        } else if (path == "/baddate.csv") {
            r.headers = {{"Last-Modified", "yesterday"}};
            r.body = "x";
        } else if (path.startsWith("/hop")) {
            const int n = path.mid(4).toInt();
            r.status = 302;
            r.headers = {{"Location", n > 0 ? "/hop" + QByteArray::number(n - 1) : QByteArray("/stock.csv")}};
        } else if (path == "/to-ftp") {
            r.status = 301;
            r.headers = {{"Location", "ftp://127.0.0.1/stock.csv"}};
        } else if (path == "/slow") {
            r.delayMs = 20000;
        } else if (path == "/dropped") {
            r.mode = testsupport::HttpResponse::Mode::Truncated;
            r.body = "SKU;PRICE\nA;1\n";
        } else {
            r.status = 404;
            r.body = "not found";
        }
        return r;
    }

    DownloadLimits limits;
    FakeHttpServer server;
};

TEST_F(TextDownloadTest, GetGivesTheBodyAndHeadTheDate)
{
    const Result<TextDownload> got = downloadText(url("/stock.csv"), limits);
    ASSERT_TRUE(got.ok()) << qPrintable(got.message());
    EXPECT_EQ(got->body, QByteArray("SKU;PRICE;STOCK;MIN PRICE\nA;1;2;3\n"));
    EXPECT_EQ(got->contentType, QByteArray("text/csv"));

    const Result<std::optional<QDateTime>> date = headLastModified(url("/stock.csv"), limits);
    ASSERT_TRUE(date.ok()) << qPrintable(date.message());
    ASSERT_TRUE(date->has_value());
    EXPECT_EQ((*date)->toUTC(), QDateTime(QDate(2022, 2, 3), QTime(8, 5), QTimeZone::utc()));
    EXPECT_EQ((*date)->timeSpec(), Qt::LocalTime);

    // No header, or one that is no date: nothing to show, and no error.
    EXPECT_FALSE(headLastModified(url("/nodate.csv"), limits)->has_value());
    EXPECT_FALSE(headLastModified(url("/baddate.csv"), limits)->has_value());
}

TEST_F(TextDownloadTest, HttpDatesInTheirThreeForms)
{
    const QDateTime expected(QDate(1994, 11, 6), QTime(8, 49, 37), QTimeZone::utc());
    for (const char* text :
         {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"})
        EXPECT_EQ(parseHttpDate(text).value_or(QDateTime()).toUTC(), expected) << text;
    EXPECT_FALSE(parseHttpDate("not a date").has_value());
}

TEST_F(TextDownloadTest, FollowsAtMostFiveRedirectsAndOnlyToHttp)
{
    EXPECT_EQ(downloadText(url("/hop4"), limits)->body.left(3), QByteArray("SKU")); // five redirects in all
    EXPECT_FALSE(downloadText(url("/hop5"), limits).ok());
    const Result<TextDownload> ftp = downloadText(url("/to-ftp"), limits);
    ASSERT_FALSE(ftp.ok());
    EXPECT_TRUE(ftp.message().contains(QStringLiteral("\"ftp\" not supported"))) << qPrintable(ftp.message());
}

TEST_F(TextDownloadTest, RefusesWhatIsNoHttpAddress)
{
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "127.0.0.1/x", "http://"}) {
        const Result<TextDownload> got = downloadText(QString::fromUtf8(address), limits);
        EXPECT_FALSE(got.ok()) << address;
    }
    EXPECT_EQ(server.connectionCount(), 0);
}

TEST_F(TextDownloadTest, ErrorStatusesSlowAndDroppedAnswersFail)
{
    const Result<TextDownload> missing = downloadText(url("/missing.csv"), limits);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.message(), QStringLiteral("The server answered 404 for %1").arg(url("/missing.csv")));
    EXPECT_FALSE(headLastModified(url("/missing.csv"), limits).ok());

    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(downloadText(url("/slow"), limits).ok());
    EXPECT_LT(clock.elapsed(), 15000); // the limit, not the server, ended it

    EXPECT_FALSE(downloadText(url("/dropped"), limits).ok());
}

TEST_F(TextDownloadTest, ShownAddressesCarryNoPassword)
{
    EXPECT_EQ(displayUrl(QStringLiteral("https://user:s3cret@feeds.example/stock.csv")),
              QStringLiteral("https://feeds.example/stock.csv"));
    EXPECT_EQ(displayUrl(QStringLiteral("http://u:p@ss@h/x?a=b@c")), QStringLiteral("http://h/x?a=b@c"));
    EXPECT_EQ(displayUrl(QStringLiteral("http://h/x")), QStringLiteral("http://h/x"));

    const QString withPassword = QStringLiteral("http://user:s3cret@127.0.0.1:%1/missing.csv").arg(server.port());
    EXPECT_FALSE(downloadText(withPassword, limits).message().contains(QStringLiteral("s3cret")));
}

} // namespace
