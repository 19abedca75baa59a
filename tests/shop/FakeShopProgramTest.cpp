// The fake shop as a program: its command line sets the faults a user wants to try by hand, and --help names
// them.
#include "platform/HttpClient.h"

#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The program started with the given arguments; its shop URL once it listens.
class FakeShopProgram {
public:
    explicit FakeShopProgram(const QStringList& arguments)
    {
        m_process.start(QStringLiteral(CORVALENT_FAKE_SHOP), arguments);
        while (m_process.waitForReadyRead(5000)) {
            m_output += m_process.readAllStandardOutput();
            const QRegularExpressionMatch url = QRegularExpression("Shop URL: +(\\S+)").match(m_output);
            if (url.hasMatch()) {
                m_url = url.captured(1).toUtf8();
                break;
            }
        }
    }
    ~FakeShopProgram()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    const QByteArray& url() const { return m_url; }

private:
    QProcess m_process;
    QString m_output;
    QByteArray m_url;
};

// The status of each GET of the path in turn; 0 for a request that got no answer.
QList<int> statuses(const QByteArray& url, int requests)
{
    QList<int> out;
    for (int n = 0; n < requests; ++n) {
        platform::HttpSession session;
        platform::HttpRequest request;
        request.url = url;
        request.readTimeoutMs = 300;
        const auto answer = session.send(request);
        out.append(answer ? answer->status : 0);
    }
    return out;
}

TEST(FakeShopProgram, TakesFaultsFromItsCommandLine)
{
    // Unsigned requests: the shop refuses them with 401 once no fault is left for them.
    struct Case {
        QStringList arguments;
        QByteArray path;
        QList<int> statuses;
    };
    const Case cases[] = {
        {{"--fault", "503:/wp-json/wc/v3/products:2"}, "/wp-json/wc/v3/products", {503, 503, 401}},
        {{"--fault", "503:/wp-json/wc/v3/orders"}, "/wp-json/wc/v3/products", {401, 401}},
        {{"--fault", "html::1"}, "/wp-json/wc/v3/products", {200, 401}},
        {{"--fault", "hang:/wp-json:1", "--fault", "drop"}, "/wp-json/wc/v3/products", {0, 0}},
        {{"--fault", "delay=50", "--latency", "10"}, "/wp-json/wc/v3/products", {401}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        FakeShopProgram shop(c.arguments);
        ASSERT_FALSE(shop.url().isEmpty());
        EXPECT_EQ(statuses(shop.url() + c.path, int(c.statuses.size())), c.statuses);
    }
}

TEST(FakeShopProgram, NamesItsFaultsInItsHelpAndRefusesOnesItCannotRead)
{
    QProcess help;
    help.start(QStringLiteral(CORVALENT_FAKE_SHOP), {"--help"});
    ASSERT_TRUE(help.waitForFinished(5000));
    EXPECT_EQ(help.exitCode(), 0);
    const QByteArray text = help.readAllStandardOutput();
    for (const char* word : {"--fault KIND[:PATH-PREFIX][:COUNT]", "--latency", "html", "empty", "truncated",
                             "truncated-json", "drop", "hang", "delay="})
        EXPECT_TRUE(text.contains(word)) << word;

    for (const char* bad : {"teapot", "50", "500:/x:0", "500:/x:2:3", "delay=-1"}) {
        QProcess refused;
        refused.start(QStringLiteral(CORVALENT_FAKE_SHOP), {"--fault", bad});
        ASSERT_TRUE(refused.waitForFinished(5000)) << bad;
        EXPECT_EQ(refused.exitCode(), 2) << bad;
    }
}

} // namespace
