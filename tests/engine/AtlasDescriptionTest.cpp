#include "engine/assets/AtlasDescription.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TestFiles.h"

using engine::AtlasDescription;

namespace {

std::string frameEntry(const std::string& name, const std::string& frame, const std::string& rotated,
                       const std::string& offset = "<string>{0,0}</string>",
                       const std::string& sourceSize = "<string>{8,8}</string>") {
    return "<key>" + name + "</key><dict><key>frame</key>" + frame + "<key>offset</key>" + offset +
           "<key>rotated</key>" + rotated + "<key>sourceColorRect</key><string>{{0,0},{8,8}}</string>" +
           "<key>sourceSize</key>" + sourceSize + "</dict>";
}

std::string atlas(const std::string& frames) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>brick_retro.bbx</string><key>size</key><string>{64,32}</string>"
           "</dict></dict></plist>";
}

const std::string kGoodFrame = frameEntry("black.png", "<string>{{2,4},{8,8}}</string>", "<false/>");

// What both formats' two-frame sample holds: a plain frame and a rotated one with an offset.
void ExpectTheSampleFrames(const AtlasDescription& parsed) {
    EXPECT_EQ(parsed.textureFileName, "brick_retro.bbx");
    ASSERT_EQ(parsed.frames.size(), 2u);
    const auto& plain = parsed.frames[0];
    EXPECT_EQ(plain.name, "black.png");
    EXPECT_EQ(plain.rect.origin, engine::Vec2(2, 4));
    EXPECT_EQ(plain.rect.size, engine::Size(8, 8));
    EXPECT_FALSE(plain.rotated);
    const auto& rotated = parsed.frames[1];
    EXPECT_EQ(rotated.name, "btn_left.png");
    EXPECT_EQ(rotated.rect.origin, engine::Vec2(12, 0));
    EXPECT_EQ(rotated.rect.size, engine::Size(20, 30));
    EXPECT_TRUE(rotated.rotated);
    EXPECT_EQ(rotated.offset, engine::Vec2(-1.5f, 2));
    EXPECT_EQ(rotated.sourceSize, engine::Size(24, 32));
}

class AtlasDescriptionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setQuiet(true);
        engine::Log::setSink([this](const std::string&, const std::string& line) { m_log.push_back(line); });
    }
    void TearDown() override {
        engine::Log::setSink({});
        engine::Log::setQuiet(false);
    }
    std::vector<std::string> m_log;
};

TEST_F(AtlasDescriptionTest, ReadsPlainAndRotatedFrames) {
    auto parsed = AtlasDescription::parse(
        atlas(kGoodFrame + frameEntry("btn_left.png", "<string>{ {12, 0}, {20, 30} }</string>", "<true/>",
                                      "<string>{-1.5,2}</string>", "<string>{24,32}</string>")),
        "test.plist");
    ASSERT_TRUE(parsed);
    ExpectTheSampleFrames(*parsed);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(AtlasDescriptionTest, SkipsEachMalformedFrameWithOneLine) {
    const std::string rect = "<string>{{0,0},{8,8}}</string>";
    const std::vector<std::string> bad = {
        frameEntry("letters", "<string>{{a,0},{8,8}}</string>", "<false/>"),
        frameEntry("three", "<string>{{0,0},{8}}</string>", "<false/>"),
        frameEntry("trailing", "<string>{{0,0},{8,8}}x</string>", "<false/>"),
        frameEntry("negative", "<string>{{0,0},{-8,8}}</string>", "<false/>"),
        frameEntry("infinite", "<string>{{0,0},{inf,8}}</string>", "<false/>"),
        frameEntry("huge", "<string>{{0,0},{1e30,8}}</string>", "<false/>"),
        frameEntry("number", "<integer>4</integer>", "<false/>"),
        frameEntry("rotatedText", rect, "<string>yes</string>"),
        frameEntry("badOffset", rect, "<false/>", "<string>{0}</string>"),
        frameEntry("badSource", rect, "<false/>", "<string>{0,0}</string>", "<string></string>"),
        "<key>missingFrame</key><dict><key>offset</key><string>{0,0}</string></dict>",
        "<key>notADict</key><string>{{0,0},{8,8}}</string>",
        "<key>noValue</key>",
    };
    std::string frames;
    for (const auto& entry : bad) frames += entry + kGoodFrame;
    auto parsed = AtlasDescription::parse(atlas(frames), "test.plist");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->frames.size(), bad.size());
    for (const auto& frame : parsed->frames) EXPECT_EQ(frame.name, "black.png");
    EXPECT_EQ(m_log.size(), bad.size());
}

TEST_F(AtlasDescriptionTest, RefusesWhatIsNotAnAtlas) {
    const std::vector<std::string> texts = {
        "",
        "not xml at all",
        "<plist><dict>",
        std::string(50000, '<'),
        [] {
            std::string deep;
            for (int i = 0; i < 20000; ++i) deep += "<dict>";
            return deep;
        }(),
        "<html><body/></html>",
        "<plist version=\"1.0\"><array/></plist>",
        "<plist version=\"1.0\"><dict><key>frames</key><dict/></dict></plist>",
        "<plist version=\"1.0\"><dict><key>frames</key><dict/><key>metadata</key><dict/></dict></plist>",
        "<plist version=\"1.0\"><dict><key>frames</key><dict/><key>metadata</key><dict><key>format</key>"
        "<integer>3</integer><key>textureFileName</key><string>a.png</string></dict></dict></plist>",
    };
    for (const auto& text : texts) {
        m_log.clear();
        EXPECT_FALSE(AtlasDescription::parse(text, "test.plist")) << text.substr(0, 80);
        EXPECT_EQ(m_log.size(), 1u) << text.substr(0, 80);
    }
}

std::string jsonEntry(const std::string& name, const std::string& frame, const std::string& rotated,
                      const std::string& offset = "[0, 0]", const std::string& sourceSize = "[8, 8]") {
    return "\"" + name + "\": {\"frame\": " + frame + ", \"offset\": " + offset + ", \"rotated\": " + rotated +
           ", \"sourceSize\": " + sourceSize + "}";
}

std::string jsonAtlas(const std::string& frames) {
    return "{\"frames\": {" + frames + "}, \"metadata\": {\"format\": 2, \"textureFileName\": \"brick_retro.bbx\", "
           "\"size\": [64, 32]}}";
}

const std::string kGoodJsonFrame = jsonEntry("black.png", "[2, 4, 8, 8]", "false");

TEST_F(AtlasDescriptionTest, JsonReadsPlainAndRotatedFrames) {
    auto parsed = AtlasDescription::parseJson(
        jsonAtlas(kGoodJsonFrame + ", " + jsonEntry("btn_left.png", "[12, 0, 20, 30]", "true", "[-1.5, 2]", "[24, 32]")),
        "test.json");
    ASSERT_TRUE(parsed);
    ExpectTheSampleFrames(*parsed);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(AtlasDescriptionTest, JsonSkipsEachMalformedFrameWithOneLine) {
    const std::string rect = "[0, 0, 8, 8]";
    const std::vector<std::string> bad = {
        jsonEntry("letters", "[\"a\", 0, 8, 8]", "false"),
        jsonEntry("three", "[0, 0, 8]", "false"),
        jsonEntry("five", "[0, 0, 8, 8, 8]", "false"),
        jsonEntry("negative", "[0, 0, -8, 8]", "false"),
        jsonEntry("huge", "[0, 0, 1e30, 8]", "false"),
        jsonEntry("pastFloat", "[0, 0, 1e300, 8]", "false"),
        jsonEntry("atTheBoundAndPast", "[0, 0, 65536, 65536.01]", "false"),
        jsonEntry("number", "4", "false"),
        jsonEntry("rotatedText", rect, "\"yes\""),
        jsonEntry("badOffset", rect, "false", "[0]"),
        jsonEntry("badSource", rect, "false", "[0, 0]", "\"\""),
        jsonEntry("negativeSource", rect, "false", "[0, 0]", "[-1, 8]"),
        "\"missingFrame\": {\"offset\": [0, 0]}",
        "\"notAnObject\": [0, 0, 8, 8]",
    };
    std::string frames;
    for (const auto& entry : bad) frames += entry + ", " + kGoodJsonFrame + ", ";
    auto parsed = AtlasDescription::parseJson(jsonAtlas(frames + kGoodJsonFrame), "test.json");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->frames.size(), bad.size() + 1);
    for (const auto& frame : parsed->frames) EXPECT_EQ(frame.name, "black.png");
    EXPECT_EQ(m_log.size(), bad.size());
    // The bound itself is a coordinate.
    auto edge = AtlasDescription::parseJson(jsonAtlas(jsonEntry("edge", "[0, 0, 65536, 8]", "false")), "t");
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->frames.size(), 1u);
}

TEST_F(AtlasDescriptionTest, JsonRefusesWhatIsNotAnAtlas) {
    const std::vector<std::string> texts = {
        "",
        "not json at all",
        "{\"frames\": {",
        std::string(200000, '['),
        "[]",
        "{\"frames\": {}}",
        "{\"frames\": [], \"metadata\": {\"textureFileName\": \"a.png\"}}",
        "{\"frames\": {}, \"metadata\": {}}",
        "{\"frames\": {}, \"metadata\": {\"format\": 3, \"textureFileName\": \"a.png\"}}",
        "{\"frames\": {}, \"metadata\": {\"textureFileName\": \"\xff\"}}",
    };
    for (const auto& text : texts) {
        m_log.clear();
        EXPECT_FALSE(AtlasDescription::parseJson(text, "test.json")) << text.substr(0, 80);
        EXPECT_EQ(m_log.size(), 1u) << text.substr(0, 80);
    }
}

// The browser reads the JSON the generator writes beside each .plist: both must name the same frames.
TEST_F(AtlasDescriptionTest, ShippedJsonHoldsTheFramesOfItsPlist) {
    for (const char* atlas : {"Plists/brick_retro", "Plists/Font"}) {
        SCOPED_TRACE(atlas);
        const std::string base = std::string(BRICKBOX_RESOURCES_DIR) + "/" + atlas;
        auto xml = AtlasDescription::parse(ReadTestFile(base + ".plist"), atlas);
        auto json = AtlasDescription::parseJson(ReadTestFile(base + ".json"), atlas);
        ASSERT_TRUE(xml && json);
        EXPECT_EQ(json->textureFileName, xml->textureFileName);
        ASSERT_EQ(json->frames.size(), xml->frames.size());
        ASSERT_GT(xml->frames.size(), 10u);
        for (size_t i = 0; i < xml->frames.size(); ++i) {
            const auto& a = xml->frames[i];
            const auto& b = json->frames[i];
            EXPECT_EQ(std::tie(a.name, a.rect.origin, a.rect.size, a.rotated, a.offset, a.sourceSize),
                      std::tie(b.name, b.rect.origin, b.rect.size, b.rotated, b.offset, b.sourceSize));
        }
    }
    EXPECT_TRUE(m_log.empty());
}

}  // namespace
