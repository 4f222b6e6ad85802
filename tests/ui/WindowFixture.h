// The fixture of the tests that drive the main window: a temporary folder for the
// settings file and the game files, the test's dialog answers, and the current
// directory (which the window's commands move) put back after each test.
#pragma once

#include "UiFixtures.h"
#include "support/GameTableGuard.h"
#include "support/TestSupport.h"
#include "ui/Main.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tesselvar::test {

template <class Services = FakeServices>
class WindowFixture : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        ForgetUserPreferences();
        startFolder_ = QDir::currentPath();
    }

    void TearDown() override
    {
        form.reset();
        QDir::setCurrent(startFolder_);
    }

    // Writes the settings file and opens the main window on it.
    void Start(const std::string& settings)
    {
        WriteText(ini, settings);
        form = std::make_unique<TMainForm>(services, ini);
    }

    GameTableGuard loadedProfiles;  // frees what a window that did not close left loaded
    TempDir dir;
    std::string ini = dir.File("tesselvar.ini");
    Services services;
    std::unique_ptr<TMainForm> form;

private:
    QString startFolder_;
};

}  // namespace tesselvar::test
