// The HTTP client against a real server on 127.0.0.1: answers, errors,
// time-outs, the size cap, redirects, form posts, the frame boundary, the
// limit on requests at once and cancelling.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/net/HttpClient.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TestHttpServer.h"

namespace kivvo {
namespace {

using namespace net;
using namespace std::chrono_literals;

// Each test makes its own client in its body, with its own settings, so the client is gone before
// the fixture's server is.
class HttpClientTest : public test::EngineTest {
protected:
    // Runs frames until `done` holds, waiting on answers in between; false
    // after `limit` of real time.
    template <typename Done>
    bool RunUntil(HttpClient& client, Done done, std::chrono::seconds limit = 10s) {
        // The limit is real time, not frame time, because the server's answers do not follow the
        // engine's clock.
        auto until = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            // Waiting first keeps the loop from spinning, and an answer that arrives is then
            // delivered by the Step in the same round.
            client.WaitForAnswer(50ms);
            Step(1);
        }
        return true;
    }

    test::TestHttpServer server;
};

TEST_F(HttpClientTest, AnswersAndFailuresAreTold) {
    ASSERT_TRUE(server.IsRunning());
    HttpSettings settings;
    // Small enough for /big to exceed, while the short bodies of the other pages fit.
    settings.maxResponseBytes = 1024;
    HttpClient client(settings);
    struct Case {
        std::string url;
        HttpResult result;
        long status;
        std::string body;
    };
    // Nothing listens on this port, so the connection itself fails and there is no HTTP status.
    const std::string refused = "http://127.0.0.1:" + std::to_string(test::TestHttpServer::ClosedPort()) + "/ok";
    // Status 0 means that no HTTP answer came. A 404 keeps its body although it counts as an
    // error, the redirect to a file is not followed and so keeps its 302, and an oversized answer
    // gives no body. The last three are turned down for their scheme or for the raw space in the
    // address.
    const std::vector<Case> cases = {
        {server.Url("/ok"), HttpResult::Success, 200, "hello"},
        {server.Url("/missing"), HttpResult::ProtocolError, 404, "no such page"},
        {server.Url("/to-ok"), HttpResult::Success, 200, "hello"},
        {server.Url("/to-file"), HttpResult::NetworkError, 302, ""},
        {server.Url("/big"), HttpResult::TooLarge, 200, ""},
        {refused, HttpResult::NetworkError, 0, ""},
        {"file:///etc/passwd", HttpResult::Refused, 0, ""},
        {"ftp://127.0.0.1/x", HttpResult::Refused, 0, ""},
        {"http://127.0.0.1/a b", HttpResult::Refused, 0, ""},
    };
    // Both vectors have their full size before the first request, since the callbacks write into
    // them by index.
    std::vector<int> calls(cases.size(), 0);
    std::vector<HttpResponse> answers(cases.size());
    // The index is captured by value, because the loop variable has moved on by the time an answer
    // arrives.
    for (size_t i = 0; i < cases.size(); ++i)
        client.Get(cases[i].url, [&, i](const HttpResponse& r) {
            ++calls[i];
            answers[i] = r;
        });
    ASSERT_TRUE(RunUntil(client, [&] { return client.PendingCount() == 0; }));
    // Two extra frames give a wrongly repeated answer the chance to be counted.
    Step(2);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].url);
        EXPECT_EQ(calls[i], 1) << "answered exactly once";
        EXPECT_EQ(answers[i].result, cases[i].result) << answers[i].error;
        EXPECT_EQ(answers[i].status, cases[i].status);
        EXPECT_EQ(answers[i].body, cases[i].body);
        // Completed is stricter than having an answer: the 404 has a status and a body and still
        // does not count.
        EXPECT_EQ(answers[i].Completed(), cases[i].result == HttpResult::Success);
        if (!answers[i].Completed()) {
            EXPECT_FALSE(answers[i].error.empty());
        }
    }
}

TEST_F(HttpClientTest, AHangEndsAtTheTimeOut) {
    HttpSettings settings;
    // Far below the 10 s limit of RunUntil, so a client that ignored this setting would fail the
    // wait below.
    settings.timeoutSeconds = 0.3;
    HttpClient client(settings);
    HttpResponse answer;
    bool answered = false;
    client.Get(server.Url("/hang"), [&](const HttpResponse& r) {
        answer = r;
        answered = true;
    });
    ASSERT_TRUE(RunUntil(client, [&] { return answered; }));
    EXPECT_EQ(answer.result, HttpResult::TimedOut) << answer.error;
    EXPECT_FALSE(answer.Completed());
}

TEST_F(HttpClientTest, TheAnswerWaitsForTheFrameBoundary) {
    HttpClient client;
    bool answered = false;
    client.Get(server.Url("/ok"), [&](const HttpResponse&) { answered = true; });
    // True means an answer is ready. No frame has run since the request, so the callback must not
    // have been called.
    ASSERT_TRUE(client.WaitForAnswer(10s));
    EXPECT_FALSE(answered) << "ready, but only a frame delivers it";
    Step(1);
    EXPECT_TRUE(answered);
}

TEST_F(HttpClientTest, AtMostTheLimitRunAtOnceTheRestWait) {
    HttpSettings settings;
    settings.maxRequestsAtOnce = 2;
    settings.timeoutSeconds = 0.5;
    HttpClient client(settings);
    std::vector<std::string> order;
    client.Get(server.Url("/hang"), [&](const HttpResponse&) { order.push_back("hang"); });
    client.Get(server.Url("/hang"), [&](const HttpResponse&) { order.push_back("hang"); });
    // The quick request goes last: if it were started at once, it would be answered long before
    // either hang times out.
    client.Get(server.Url("/ok"), [&](const HttpResponse&) { order.push_back("ok"); });
    ASSERT_TRUE(RunUntil(client, [&] { return order.size() == 3; }));
    // Both places are held by hangs until one times out, so the third request
    // cannot finish first.
    EXPECT_EQ(order.front(), "hang") << "the third request waited for a free place";
}

TEST_F(HttpClientTest, FormPostIsUrlEncodedAndCarriesNothingElse) {
    HttpClient client;
    HttpResponse answer;
    bool answered = false;
    client.PostForm(server.Url("/echo"), {{"game", "Kivvo Drawing"}, {"q", "a&b=c"}}, [&](const HttpResponse& r) {
        answer = r;
        answered = true;
    });
    ASSERT_TRUE(RunUntil(client, [&] { return answered; }));
    // A space becomes %20, not a plus sign. The & and = inside the value become %26 and %3D,
    // otherwise "a&b=c" would read as a further field.
    EXPECT_EQ(answer.body, "game=Kivvo%20Drawing&q=a%26b%3Dc");
    auto requests = server.Requests();
    // Must hold before requests[0] is read.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_NE(requests[0].find("POST /echo "), std::string::npos);
    EXPECT_NE(requests[0].find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
    // The line ending is part of the search, so the value has to end right after the name.
    EXPECT_NE(requests[0].find("User-Agent: Kivvo\r\n"), std::string::npos) << requests[0];
    EXPECT_EQ(requests[0].find("Cookie"), std::string::npos);
}

TEST_F(HttpClientTest, ACancelledRequestIsNeverAnswered) {
    HttpSettings settings;
    settings.timeoutSeconds = 0.3;
    HttpClient client(settings);
    int cancelledCalls = 0;
    bool other = false;
    int hang = client.Get(server.Url("/hang"), [&](const HttpResponse&) { ++cancelledCalls; });
    // A quick request is cancelled too, as it could already be finished or close to it when Cancel
    // is called.
    int ok = client.Get(server.Url("/ok"), [&](const HttpResponse&) { ++cancelledCalls; });
    client.Cancel(hang);
    client.Cancel(ok);
    // This one serves as a clock. It starts after the cancelled hang with the same 0.3 s time-out,
    // so once it is answered, the cancelled one would have timed out as well.
    client.Get(server.Url("/hang"), [&](const HttpResponse&) { other = true; });
    ASSERT_TRUE(RunUntil(client, [&] { return other; }));
    Step(2);
    EXPECT_EQ(cancelledCalls, 0);
    // Cancelled requests must not stay in the count, or a wait for it to reach 0 would never end.
    EXPECT_EQ(client.PendingCount(), 0u);
}

TEST_F(HttpClientTest, GoingAwayStopsRunningRequestsWithoutAnswering) {
    bool answered = false;
    auto started = std::chrono::steady_clock::now();
    {
        HttpClient client;  // ten seconds of time-out
        client.Get(server.Url("/hang"), [&](const HttpResponse&) { answered = true; });
        // Gives the transfer up to 100 ms to get going, so that the client is destroyed while a
        // request is running.
        client.WaitForAnswer(100ms);
    }
    // The flag lives outside the block, so a callback arriving after the client is gone would
    // still be noticed.
    Step(2);
    EXPECT_FALSE(answered);
    // Half the 10 s time-out: waiting the transfer out would take about twice this long.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s) << "the hanging transfer was stopped, not waited out";
}

}  // namespace
}  // namespace kivvo
