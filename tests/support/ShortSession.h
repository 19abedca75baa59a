#pragma once

#include "platform/HttpClient.h"
#include "support/FakeShop.h"

namespace testsupport {

// A job's HTTP session with a read time-out short enough for a test of a shop that never answers.
class ShortSession : public platform::HttpTransport {
public:
    explicit ShortSession(int readTimeoutMs, bool https = false)
        : m_readTimeoutMs(readTimeoutMs)
    {
        if (https)
            m_session.setCaFile(FakeShop::caFile());
    }
    platform::Result<platform::HttpResponse> send(const platform::HttpRequest& request) override
    {
        platform::HttpRequest shorter = request;
        shorter.readTimeoutMs = m_readTimeoutMs;
        return m_session.send(shorter);
    }

private:
    int m_readTimeoutMs;
    platform::HttpSession m_session;
};

} // namespace testsupport
