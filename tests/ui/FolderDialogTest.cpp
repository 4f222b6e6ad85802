// The real folder selection dialog, driven while it runs.
#include "UiFixtures.h"

#include "support/TestSupport.h"
#include "ui/UiServices.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace tesselvar::test {
namespace {

namespace fs = std::filesystem;

// Runs the folder dialog of QtUiServices for real and checks what it offers, where it opens and
// what it gives back. Run starts the blocking SelectDirectory call, and a timer set beforehand
// hands the shown dialog to the test's steps, which inspect it and close it. The current folder of
// the process is shared state throughout: it decides where relative paths lead, and opening a
// folder moves it. SetUp therefore makes it the work folder of a temporary tree, and TearDown puts
// the old one back.
QString Q(const fs::path& path) { return QString::fromStdString(path.string()); }

class FolderDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        // Has to be read before setCurrent below, or TearDown would have nothing to go back to.
        startFolder_ = QDir::currentPath();
        fs::create_directories(dir.Path() / "work" / "sub");
        fs::create_directories(dir.Path() / "other" / "deeper");
        WriteText(dir.File("work/file.txt"), "x");
        QDir::setCurrent(Q(dir.Path() / "work"));
    }

    // Runs before the members are destroyed, so the process has left the temporary tree by the
    // time dir goes away.
    void TearDown() override { QDir::setCurrent(startFolder_); }

    // Runs the folder dialog with startFolder; steps act on it while it is shown and close it.
    std::optional<std::string> Run(const std::string& startFolder, const std::function<void(QFileDialog&)>& steps)
    {
        bool ran = false;
        // SelectDirectory returns only when the dialog is closed, so the steps are queued first;
        // the timer fires once the dialog's own event loop runs.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ran = dialog != nullptr;
            if (!dialog)
                return;
            steps(*dialog);
            // A failed ASSERT in steps returns from it before the dialog is closed. Closing it
            // here lets SelectDirectory return, so the test fails instead of hanging.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                dialog->reject();
            }
        });
        std::optional<std::string> chosen = services.SelectDirectory(nullptr, startFolder);
        EXPECT_TRUE(ran) << "no modal folder dialog ran";
        return chosen;
    }

    // Resolves links and dots, so that two spellings of one folder compare equal. A folder that
    // does not exist gives an empty string.
    QString Canonical(const fs::path& path) const { return QDir(Q(path)).canonicalPath(); }

    TempDir dir;
    QtUiServices services;

private:
    QString startFolder_;
};

TEST_F(FolderDialogTest, IsAModalReadOnlyFolderPicker)
{
    Run("", [](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Select Directory");
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(dialog.testOption(QFileDialog::ReadOnly));       // no folder is created
        EXPECT_FALSE(dialog.testOption(QFileDialog::ShowDirsOnly));  // files are listed, not selectable
        const auto* nameEdit = dialog.findChild<QWidget*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        EXPECT_FALSE(nameEdit->isVisible());  // no name can be typed
        dialog.reject();
    });
}

TEST_F(FolderDialogTest, OpensAtTheGivenFolderOrElseAtTheCurrentOne)
{
    // Relative paths start from the work folder. Where the path names no folder, the dialog opens
    // at the current one, not at the nearest parent that exists.
    const struct {
        std::string given;
        fs::path opensAt;
    } cases[] = {
        {"", dir.Path() / "work"},
        {"sub", dir.Path() / "work" / "sub"},
        {"../other", dir.Path() / "other"},
        {(dir.Path() / "other" / "deeper").string(), dir.Path() / "other" / "deeper"},
        {(dir.Path() / "missing").string(), dir.Path() / "work"},
        {"missing/sub", dir.Path() / "work"},
        {"file.txt", dir.Path() / "work"},  // a file is no folder
    };
    for (const auto& c : cases) {
        // The case before may have moved the current folder, and then "sub" or "../other" would
        // lead elsewhere.
        QDir::setCurrent(Q(dir.Path() / "work"));
        QString opened;
        const auto chosen = Run(c.given, [&](QFileDialog& dialog) {
            opened = dialog.directory().canonicalPath();
            dialog.reject();
        });
        EXPECT_EQ(opened, Canonical(c.opensAt)) << c.given;
        EXPECT_FALSE(chosen) << c.given;
    }
}

TEST_F(FolderDialogTest, OkGivesTheFullPathWithoutTrailingSeparator)
{
    // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the file
    // dialog's own version still runs.
    const auto chosen = Run("sub", [](QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(QDir(QString::fromStdString(*chosen)).canonicalPath(), Canonical(dir.Path() / "work" / "sub"));
    EXPECT_TRUE(QDir::isAbsolutePath(QString::fromStdString(*chosen))) << *chosen;
    EXPECT_FALSE(chosen->ends_with('/') || chosen->ends_with('\\')) << *chosen;
    // Accepting leaves the chosen folder as the current one.
    EXPECT_EQ(QDir::current().canonicalPath(), Canonical(dir.Path() / "work" / "sub"));

    const QString root = QDir::rootPath();
    const auto rootChosen =
        Run(root.toStdString(), [](QFileDialog& dialog) { static_cast<QDialog&>(dialog).accept(); });
    ASSERT_TRUE(rootChosen);
    EXPECT_EQ(QString::fromStdString(*rootChosen), QDir::toNativeSeparators(root));  // a root keeps its separator
}

TEST_F(FolderDialogTest, TheLastFolderOpenedStaysCurrentAfterCancel)
{
    const auto chosen = Run("", [&](QFileDialog& dialog) {
        dialog.setDirectory(Q(dir.Path() / "other"));
        EXPECT_EQ(QDir::current().canonicalPath(), Canonical(dir.Path() / "other"));
        // A double click on a folder of the list opens it.
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        auto* model = dialog.findChild<QFileSystemModel*>();
        ASSERT_TRUE(list && model);
        // Raises the signal of a double click directly, with no need for the item's position on
        // the screen.
        emit list->activated(model->index(Q(dir.Path() / "other" / "deeper")));
        EXPECT_EQ(dialog.directory().canonicalPath(), Canonical(dir.Path() / "other" / "deeper"));
        dialog.reject();
    });
    EXPECT_FALSE(chosen);
    // The current folder was moved twice, to other and then to deeper; Cancel gives no path but
    // does not go back to work.
    EXPECT_EQ(QDir::current().canonicalPath(), Canonical(dir.Path() / "other" / "deeper"));
}

}  // namespace
}  // namespace tesselvar::test
