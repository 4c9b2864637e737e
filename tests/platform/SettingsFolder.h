#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/assets/FileUtils.h"
#include "engine/store/SettingsStore.h"

// Gives each test a settings file of its own in a fresh temporary folder.
class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override { startOver(); }
    void TearDown() override { removeFolder(); }

    // A new folder with no settings file yet, as on a fresh install.
    void startOver() {
        removeFolder();
        std::string pattern = (std::filesystem::temp_directory_path() / "brickbox-platform-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        engine::FileUtils::getInstance()->setWritablePath(m_dir);
    }

    // Closes and opens the file again, so what is read is what reached the disk.
    static engine::SettingsStore* reopened() {
        engine::SettingsStore::destroyInstance();
        return engine::SettingsStore::getInstance();
    }

    static constexpr int kUnset = -12345;  // a default no test writes, to tell an absent key

private:
    void removeFolder() {
        engine::SettingsStore::destroyInstance();
        if (!m_dir.empty()) std::filesystem::remove_all(m_dir);
        m_dir.clear();
    }

    std::string m_dir;
};
