#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/input/InputJournal.h"
#include "engine/net/HttpClient.h"
#include "tests/support/LocalHttpServer.h"

using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
using namespace std::chrono_literals;

namespace {

struct Record {
    int calls = 0;
    bool succeeded = false;
    long code = 0;
    std::string body;
    std::string tag;
    std::thread::id thread;
    bool destroyed = false;
};

class Receiver : public engine::Ref {
public:
    explicit Receiver(Record* record) : m_record(record) {}
    void onReply(HttpClient*, HttpResponse* response) {
        ++m_record->calls;
        m_record->succeeded = response->isSucceed();
        m_record->code = response->getResponseCode();
        m_record->body.assign(response->getResponseData().begin(), response->getResponseData().end());
        m_record->tag = response->getHttpRequest()->getTag();
        m_record->thread = std::this_thread::get_id();
    }

protected:
    ~Receiver() override { m_record->destroyed = true; }

private:
    Record* m_record;
};

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = HttpClient::getInstance();
        client->setTimeoutForConnect(5);
        client->setTimeoutForRead(10);
        client->setMaxBodyBytes(HttpClient::kDefaultMaxBodyBytes);
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        engine::InputJournal::getInstance()->reset();  // a replay's offline state stays in its test
    }

    // Sends with a fresh target that only the request holds, as a caller that forgets it would.
    void send(Record& record, HttpRequest::Type type, const std::string& url, const std::string& body = {},
              const std::string& tag = {}) {
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        if (type == HttpRequest::Type::POST) request->setRequestData(body.data(), body.size());
        request->setTag(tag);
        auto* target = new Receiver(&record);
        request->setResponseCallback(target, &Receiver::onReply);
        client->send(request);
        request->release();
        target->release();
    }

    // Runs frames on this thread until every record has its reply. The bound only keeps a broken
    // client from hanging the suite.
    void waitForReplies(const std::vector<Record*>& records) {
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        auto done = [&] {
            for (const Record* r : records)
                if (r->calls == 0) return false;
            return true;
        };
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            engine::Director::getInstance()->mainLoop(engine::kFrameDt);
            std::this_thread::sleep_for(2ms);
        }
        ASSERT_TRUE(done());
    }

    HttpClient* client = nullptr;
    LocalHttpServer server;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(HttpClientTest, BodiesArriveAsSent) {
    const std::string binary("bytes\0with zero", 15);
    server.route("/get", Reply::answer(200, binary));
    server.route("/post", Reply::answer(200, "posted"));
    struct Case {
        HttpRequest::Type type;
        std::string path, body, tag, reply;
    };
    const std::vector<Case> cases = {
        {HttpRequest::Type::GET, "/get?p=1&v=2", "", "get", binary},
        {HttpRequest::Type::POST, "/post", "a=1&b=two words", "post", "posted"},
        {HttpRequest::Type::POST, "/post", "", "empty post", "posted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        Record record;
        send(record, c.type, server.url(c.path), c.body, c.tag);
        waitForReplies({&record});
        EXPECT_TRUE(record.succeeded);
        EXPECT_EQ(record.code, 200);
        EXPECT_EQ(record.body, c.reply);
        EXPECT_EQ(record.tag, c.tag);
        EXPECT_EQ(record.thread, mainThread);
        EXPECT_TRUE(record.destroyed);  // released once the reply was delivered

        const LocalHttpServer::Received got = server.received().back();
        EXPECT_EQ(got.method, c.type == HttpRequest::Type::GET ? "GET" : "POST");
        EXPECT_EQ(got.target, c.path);
        EXPECT_EQ(got.body, c.body);
        if (c.type == HttpRequest::Type::POST) {
            EXPECT_EQ(got.headers.at("content-length"), std::to_string(c.body.size()));
        }
    }
}

TEST_F(HttpClientTest, OutcomesOfDifficultServers) {
    const std::string capped(1000, 'x');
    server.route("/missing", Reply::answer(404, "no such page"));
    server.route("/status-399", Reply::answer(399));
    server.route("/to-file", Reply::redirect("file:///etc/passwd"));
    server.route("/to-ok", Reply::redirect("/ok"));
    server.route("/ok", Reply::answer(200, "ok"));
    server.route("/silent", Reply::silent());
    server.route("/drip", Reply::drip("fifteen bytes!!", 100ms));
    server.route("/reset", Reply::resetMidBody(std::string(800, 'r')));
    server.route("/at-cap", Reply::answer(200, capped));
    server.route("/over-cap", Reply::answer(200, capped + "y"));
    server.route("/over-cap-unannounced", Reply::answer(200, capped + "y").unannounced());
    const testsupport::RefusingPort refusing;
    const std::string refused = refusing.url("/");

    struct Case {
        std::string name, url;
        bool succeeded;
        long code;
    };
    const std::vector<Case> cases = {
        {"status 404", server.url("/missing"), false, 404},
        {"status 399", server.url("/status-399"), true, 399},
        {"refused connection", refused, false, 0},
        {"redirect to a file", server.url("/to-file"), false, 302},
        {"redirect to http", server.url("/to-ok"), true, 200},
        {"no answer within the read time-out", server.url("/silent"), false, 0},
        {"slow but steady body", server.url("/drip"), true, 200},
        {"connection reset mid-body", server.url("/reset"), false, 200},
        {"body at the cap", server.url("/at-cap"), true, 200},
        {"announced body over the cap", server.url("/over-cap"), false, 200},
        {"unannounced body over the cap", server.url("/over-cap-unannounced"), false, 200},
        {"unsupported scheme", "ftp://127.0.0.1/", false, 0},
    };
    client->setTimeoutForRead(1);
    client->setMaxBodyBytes(capped.size());
    std::vector<Record> records(cases.size());
    std::vector<Record*> all;
    for (size_t i = 0; i < cases.size(); ++i) {
        send(records[i], HttpRequest::Type::GET, cases[i].url, {}, cases[i].name);
        all.push_back(&records[i]);
    }
    waitForReplies(all);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(records[i].calls, 1);
        EXPECT_EQ(records[i].succeeded, cases[i].succeeded);
        EXPECT_EQ(records[i].code, cases[i].code);
        EXPECT_EQ(records[i].tag, cases[i].name);
        EXPECT_EQ(records[i].thread, mainThread);
    }
    EXPECT_EQ(client->pendingCount(), 0u);
}

// A replay's replies come in the order the requests went out: two in flight to one address, the
// first recorded reply is the older one's.
TEST_F(HttpClientTest, ARecordedReplyGoesToTheOldestRequestInFlightToItsAddress) {
    engine::InputJournal* journal = engine::InputJournal::getInstance();
    journal->setOffline(true);  // nothing reaches the network
    const std::string url = "http://replay.invalid/config";
    Record older, elsewhere, newer;
    send(older, HttpRequest::Type::GET, url);
    send(elsewhere, HttpRequest::Type::GET, url + "?other");
    send(newer, HttpRequest::Type::GET, url);
    client->addRecordedReply(url, true, 200, {'o', 'n', 'e'});
    client->dispatchReplies();
    EXPECT_EQ(older.body, "one");
    EXPECT_EQ(newer.calls, 0);
    client->addRecordedReply(url, false, 503, {'t', 'w', 'o'});
    client->dispatchReplies();
    EXPECT_EQ(older.calls, 1);
    EXPECT_EQ(newer.body, "two");
    EXPECT_EQ(newer.code, 503);
    EXPECT_EQ(elsewhere.calls, 0);
}

TEST_F(HttpClientTest, TargetReleasedByItsOwnerStillGetsItsReply) {
    server.route("/ok", Reply::answer(200, "ok"));
    Record record;
    send(record, HttpRequest::Type::GET, server.url("/ok"));
    EXPECT_FALSE(record.destroyed);  // the request holds it now
    waitForReplies({&record});
    EXPECT_EQ(record.calls, 1);
    EXPECT_EQ(record.body, "ok");
    EXPECT_TRUE(record.destroyed);
}

TEST_F(HttpClientTest, RebindingReleasesTheEarlierTarget) {
    Record first, second;
    auto* request = new HttpRequest();
    auto* a = new Receiver(&first);
    auto* b = new Receiver(&second);
    request->setResponseCallback(a, &Receiver::onReply);
    a->release();
    request->setResponseCallback(a, &Receiver::onReply);  // the same target again stays alive
    EXPECT_FALSE(first.destroyed);
    request->setResponseCallback(b, &Receiver::onReply);
    EXPECT_TRUE(first.destroyed);
    b->release();
    request->release();
    EXPECT_TRUE(second.destroyed);
}

TEST_F(HttpClientTest, ShutDownDropsPendingRequestsWithoutCallingThem) {
    server.route("/silent", Reply::silent());
    Record record;
    send(record, HttpRequest::Type::GET, server.url("/silent"));
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (server.received().empty() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(2ms);  // until the transfer is under way
    ASSERT_FALSE(server.received().empty());
    HttpClient::destroyInstance();
    EXPECT_EQ(record.calls, 0);
    EXPECT_TRUE(record.destroyed);
    engine::Director::getInstance()->mainLoop(engine::kFrameDt);  // the scheduled dispatch finds no client
    EXPECT_EQ(record.calls, 0);
}

// A replay's replies that no request asks for wait in bounded memory: past the count or the byte cap
// the oldest goes, with one line naming it; the rest still answer their requests.
TEST_F(HttpClientTest, RecordedRepliesNobodyAskedForAreCapped) {
    engine::InputJournal::getInstance()->setOffline(true);
    std::vector<std::string> lines;
    engine::Log::setSink([&](const std::string&, const std::string& line) { lines.push_back(line); });
    struct Case {
        const char* what;
        size_t replies, bodyBytes;
        size_t dropped;
    };
    constexpr size_t kCount = HttpClient::kMaxWaitingReplies;
    constexpr size_t kBodyBytes = HttpClient::kDefaultMaxBodyBytes;
    constexpr size_t kBodies = HttpClient::kMaxWaitingReplyBytes / kBodyBytes;
    const Case cases[] = {
        {"count at the cap", kCount, 1, 0},
        {"count past it", kCount + 1, 1, 1},
        {"bytes at the cap", kBodies, kBodyBytes, 0},
        {"bytes past it", kBodies + 1, kBodyBytes, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client = HttpClient::getInstance();
        lines.clear();
        for (size_t i = 0; i < c.replies; ++i)
            client->addRecordedReply("http://h/" + std::to_string(i), true, 200, std::vector<char>(c.bodyBytes, 'x'));
        ASSERT_EQ(lines.size(), c.dropped);
        if (c.dropped) {
            EXPECT_NE(lines[0].find("http://h/0 dropped"), std::string::npos) << lines[0];
        }
        Record first, second;
        send(first, HttpRequest::Type::GET, "http://h/0");
        send(second, HttpRequest::Type::GET, "http://h/1");
        waitForReplies({&second});
        EXPECT_EQ(first.calls, c.dropped ? 0 : 1);
        EXPECT_EQ(second.body.size(), c.bodyBytes);
        HttpClient::destroyInstance();
    }
    engine::Log::setSink({});
}

}  // namespace
