#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/FileUtils.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestFiles.h"

// Gives each test a settings file of its own in a fresh temporary folder.
class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override { startOver(); }
    void TearDown() override { removeFolder(); }

    // A new folder with no settings file yet, as on a fresh install.
    void startOver() {
        removeFolder();
        m_folder = std::make_unique<TempDir>("brickbox-platform");
        engine::FileUtils::getInstance()->setWritablePath(m_folder->path());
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
        m_folder.reset();
    }

    std::unique_ptr<TempDir> m_folder;
};
