// The icon folder stays within its caps, whatever the service names and sends.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "promo/Context.h"
#include "promo/IconFile.h"
#include "promo/PromoLimits.h"
#include "tests/startup/ProgramHarness.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/PngHeader.h"
#include "tests/support/TestFiles.h"

namespace {

namespace fs = std::filesystem;
using testsupport::LocalHttpServer;
using Reply = LocalHttpServer::Reply;

// What one look at the icon folder found; the names are bare file names without the directory.
struct Folder {
    size_t files = 0;
    uintmax_t bytes = 0;
    std::vector<std::string> names;
};

// The error_code form of the iterator turns a folder that does not exist into an empty range, so a
// start that stored nothing counts as zero files instead of throwing.
Folder Icons(const std::string& dataDir) {
    Folder f;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(dataDir + "icons", ec)) {
        ++f.files;
        f.bytes += e.file_size();
        f.names.push_back(e.path().filename().string());
    }
    return f;
}

std::vector<char> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(IconFolder, AServiceThatRenamesItsIconsAtEveryRequestNeverFillsTheFolder) {
    LocalHttpServer server;
    int request = 0;
    // Each configuration names a fresh set of icons (their names carry the request's number), and one
    // icon that the picture check refuses.
    server.routeEach("/config", [&] {
        ++request;
        std::string games = R"({"name":"bomb","icon":")" + server.url("/bomb.png") + R"("})";
        // Counting from 1 leaves room for the bomb entry, so the document names exactly
        // kMaxPromotedGames games and none is cut off by the list's own limit.
        for (size_t i = 1; i < promo::kMaxPromotedGames; ++i)
            games += R"(,{"name":"g","icon":")" + server.url("/icon.png?r" + std::to_string(request) + "-" +
                                                          std::to_string(i)) + R"("})";
        return Reply::answer(200, R"({"moreGame":[)" + games + "]}");
    });
    const size_t iconBytes = 300 * 1024;  // 99 of them pass the byte cap
    server.route("/icon.png", Reply::answer(200, PngDeclaring(64, 64, iconBytes)));
    server.route("/bomb.png", Reply::answer(200, PngDeclaring(16000, 16000, 1000)));
    TempDir data("brickbox-icons");
    // The directory belongs to the test and not to the harness, so the second and third start find
    // the icons that the one before them stored.
    const std::string dataDir = data.path() + "/";
    for (int start = 1; start <= 3; ++start) {
        SCOPED_TRACE(start);
        ProgramHarness p(dataDir);
        Context::configUrl = server.url("/config");
        p.launch();
        ASSERT_TRUE(p.untilConsole(1000));
        const Folder icons = Icons(dataDir);
        // The division rounds down to the number of whole icons that fit, and the folder must be
        // filled to that point, not merely kept below the cap.
        EXPECT_EQ(icons.files, promo::kMaxIconFolderBytes / iconBytes);
        EXPECT_LE(icons.bytes, promo::kMaxIconFolderBytes);
        // The query is part of the stored file name, so the request number tells this start's
        // icons from older ones; rfind with position 0 is a test for a prefix.
        const std::string current = "icon.png?r" + std::to_string(request) + "-";
        for (const std::string& name : icons.names) EXPECT_EQ(name.rfind(current, 0), 0u) << name;
        int full = 0;
        for (const auto& line : p.logLines()) full += line.find("the icon folder is full") != std::string::npos;
        EXPECT_GT(full, 0);
        // The bool stands for a count of 0 or 1. The first start has nothing to remove; each later
        // one removes as many as it then stores, since the icons are all of one size.
        EXPECT_EQ(p.logCount("Icons no document names any more: " + std::to_string(icons.files) + " removed"),
                  start > 1);
    }
    EXPECT_EQ(request, 3);
}

TEST(IconFolder, HoldsExactlyItsCountAndItsBytes) {
    const std::string small = PngDeclaring(8, 8, 40);
    {
        SCOPED_TRACE("count");
        ProgramHarness p;
        // Starting at 1 leaves exactly one free place below the count cap, which last.png then
        // takes.
        for (size_t i = 1; i < promo::kMaxIconFiles; ++i) p.writeFile("icons/old" + std::to_string(i), "x");
        EXPECT_EQ(IconFile::save(IconFile::pathFor("last.png"), Bytes(small)), IconFile::Saved::Stored);
        // The folder is now full, but writing over a name it already holds adds no file and must
        // still work.
        EXPECT_EQ(IconFile::save(IconFile::pathFor("last.png"), Bytes(small + "y")), IconFile::Saved::Stored);
        EXPECT_EQ(IconFile::save(IconFile::pathFor("over.png"), Bytes(small)), IconFile::Saved::Refused);
        EXPECT_EQ(Icons(p.dataDir()).files, promo::kMaxIconFiles);
    }
    {
        SCOPED_TRACE("bytes");
        ProgramHarness p;
        const size_t megabyte = 1u << 20;
        const size_t whole = promo::kMaxIconFolderBytes / megabyte;
        for (size_t i = 1; i < whole; ++i) p.writeFile("icons/old" + std::to_string(i), std::string(megabyte, 'x'));
        // With whole - 1 files of a megabyte each, this one leaves exactly small.size() bytes
        // free, so last.png lands on the cap to the byte.
        p.writeFile("icons/rest", std::string(megabyte - small.size(), 'x'));
        EXPECT_EQ(IconFile::save(IconFile::pathFor("last.png"), Bytes(small)), IconFile::Saved::Stored);
        EXPECT_EQ(Icons(p.dataDir()).bytes, promo::kMaxIconFolderBytes);
        // Even with the old last.png taken off, the new one would bring the folder to one byte
        // over the cap. The refusal must leave the old content in place.
        EXPECT_EQ(IconFile::save(IconFile::pathFor("last.png"), Bytes(small + "y")), IconFile::Saved::Refused);
        EXPECT_EQ(p.readFile("icons/last.png"), small);
    }
}

TEST(IconFolder, APictureTheCheckRefusesIsNeverStored) {
    ProgramHarness p;
    // The limits are tried from both sides: 512 against 513 pixels for a side, and 1048576 against
    // 1048577 bytes for the file.
    const struct {
        const char* name;
        std::string bytes;
        bool fits;
    } cases[] = {
        {"largest side", PngDeclaring(512, 512, 64), true},
        {"a side past it", PngDeclaring(513, 8, 64), false},
        {"not a picture", "<html>", false},
        {"the file cap", PngDeclaring(8, 8, 1u << 20), true},
        {"a byte past it", PngDeclaring(8, 8, (1u << 20) + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = IconFile::pathFor(std::string(c.name) + ".png");
        EXPECT_EQ(IconFile::save(path, Bytes(c.bytes)), c.fits ? IconFile::Saved::Stored : IconFile::Saved::Refused);
        EXPECT_EQ(fs::exists(path), c.fits);
    }
}

}  // namespace
