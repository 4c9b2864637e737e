#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Director.h"
#include "engine/core/FrameRate.h"
#include "engine/net/HttpClient.h"
#include "platform/MyUtils.h"
#include "tests/support/LocalHttpServer.h"

using engine::HttpClient;
using engine::HttpResponse;
using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;
using namespace std::chrono_literals;

namespace {

struct Caught {
    bool succeeded = false;
    std::string body;
    std::thread::id thread;
};

class Catcher : public engine::Ref {
public:
    Catcher(std::map<std::string, Caught>* caught, bool* destroyed) : m_caught(caught), m_destroyed(destroyed) {}
    void onReply(HttpClient*, HttpResponse* response) {
        const auto& data = response->getResponseData();
        (*m_caught)[response->getHttpRequest()->getTag()] = {response->isSucceed(), std::string(data.begin(), data.end()),
                                                             std::this_thread::get_id()};
    }

protected:
    ~Catcher() override { *m_destroyed = true; }

private:
    std::map<std::string, Caught>* m_caught;
    bool* m_destroyed;
};

TEST(MyUtilsRequests, HelpersSendWhatTheyAreGivenAndRepliesComeBackTagged) {
    LocalHttpServer server;
    server.route("/config", Reply::answer(200, "config document"));
    server.route("/post", Reply::answer(200, "posted"));
    server.route("/icons/game.png", Reply::answer(200, "png bytes"));
    server.route("/dropped", Reply::answer(200, "nobody listens"));

    std::map<std::string, Caught> caught;
    bool destroyed = false;
    auto* target = new Catcher(&caught, &destroyed);
    MyUtils::getRequest(server.url("/config?p=id&v=1").c_str(), "config", target, &Catcher::onReply);
    MyUtils::postRequest(server.url("/post").c_str(), "a=1&b=2", "post", target, &Catcher::onReply);
    MyUtils::postRequest(server.url("/post").c_str(), "", "empty post", target, &Catcher::onReply);
    MyUtils::downloadImage(server.url("/icons/game.png").c_str(), target, &Catcher::onReply);
    MyUtils::getRequest(server.url("/dropped").c_str(), "dropped get");
    MyUtils::postRequest(server.url("/dropped").c_str(), "ignored", "dropped post");
    target->release();  // the requests hold it until their replies are in
    EXPECT_FALSE(destroyed);

    HttpClient* client = HttpClient::getInstance();
    EXPECT_EQ(client->getTimeoutForConnect(), 5);
    EXPECT_EQ(client->getTimeoutForRead(), 10);
    EXPECT_EQ(client->getTimeoutForTransfer(), 30);
    const auto giveUp = std::chrono::steady_clock::now() + 60s;
    while (client->pendingCount() > 0 && std::chrono::steady_clock::now() < giveUp) {
        engine::Director::getInstance()->mainLoop(engine::kFrameDt);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(client->pendingCount(), 0u);
    EXPECT_TRUE(destroyed);

    const std::map<std::string, std::string> replies = {
        {"config", "config document"}, {"post", "posted"}, {"empty post", "posted"}, {"game.png", "png bytes"}};
    ASSERT_EQ(caught.size(), replies.size());
    for (const auto& [tag, body] : replies) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(caught[tag].succeeded);
        EXPECT_EQ(caught[tag].body, body);
        EXPECT_EQ(caught[tag].thread, std::this_thread::get_id());
    }

    std::vector<std::string> seen;
    for (const auto& r : server.received()) {
        std::string line = r.method + " " + r.target + " [" + r.body + "]";
        if (r.method == "POST") line += " length " + r.headers.at("content-length");
        seen.push_back(line);
    }
    std::sort(seen.begin(), seen.end());
    const std::vector<std::string> expected = {
        "GET /config?p=id&v=1 []",
        "GET /dropped []",
        "GET /icons/game.png []",
        "POST /dropped [ignored] length 7",
        "POST /post [] length 0",
        "POST /post [a=1&b=2] length 7",
    };
    EXPECT_EQ(seen, expected);
    HttpClient::destroyInstance();
}

}  // namespace
