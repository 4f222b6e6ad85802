/*
 * Drives the settings dialog from the main window's menu to the settings file left after the
 * program ends. Values pass through three places: the dialog's working copy, GameTable once OK is
 * pressed, and the file once the main window is destroyed. Tests therefore act inside WhileOpen,
 * while the modal dialog runs, then check GameTable, then reset form and read the file. Folder,
 * question and choice dialogs are answered from queues in services, filled before the button is
 * clicked. Many tests compare the file as a whole, so that comments, line ends and another
 * program's edits count as much as the values.
 */
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "profiles/GameTable.h"
#include "support/TestSupport.h"
#include "ui/Main.h"
#include "ui/Settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace tesselvar::test {
namespace {

namespace fs = std::filesystem;

// Also records the folder each folder dialog was given.
class FolderRecordingServices : public FakeServices {
public:
    // In the order of the calls, cancelled ones included, since the folder is noted before the
    // answer is looked up.
    std::vector<std::string> folderAsked;
    std::optional<std::string> SelectDirectory(QWidget* owner, const std::string& startFolder) override
    {
        folderAsked.push_back(startFolder);
        return FakeServices::SelectDirectory(owner, startFolder);
    }
};

// True when the text holds this line, whatever its line ending.
bool HasLine(const std::string& text, const std::string& line)
{
    // A hit that is only part of a line does not count, and the search goes on behind it. Looking
    // for "First=/t/a" in "First=/t/abc", the hit starts a line but "b" follows it, so it is
    // passed over.
    for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        const bool starts = at == 0 || text[at - 1] == '\n';
        const std::size_t end = at + line.size();
        if (starts && (end == text.size() || text[end] == '\r' || text[end] == '\n'))
            return true;
    }
    return false;
}

// Sends only the press, directly to the widget, and it is handled before this returns.
void SendKey(QWidget* target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// Holds the main window and the settings dialog together, over three game folders that exist on
// disk. The games the tests check are the global GameTable and GameCount, which OK changes.
class SettingsDialogTest : public WindowFixture<FolderRecordingServices> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        for (const char* game : {"a", "b", "c"}) {
            fs::create_directories(dir.Path() / game / "map");
            // One byte for each cell of a 2 x 2 map, so the table fits the games of ThreeGames.
            WriteBytes((dir.Path() / game / "map" / "index.tbl").string(), {0, 1, 2, 3});
        }
    }

    // The base cleans up first and the dialog goes last, the order the tests also use when they
    // reset form before settings. Left to the destructors it would be the other way round, since
    // members of a derived class are destroyed before those of its base.
    void TearDown() override
    {
        WindowFixture::TearDown();
        settings.reset();
    }

    std::string Folder(const char* name) const { return (dir.Path() / name).string(); }

    // Three indexed games of one 2 x 2 map of 4-pixel tiles, in folders a, b and c.
    std::string ThreeGames() const
    {
        // Plain LF line ends and no comments. Tests cut and replace parts of this text by
        // searching for whole lines, so its exact form matters to them.
        std::string text =
            "[Games]\nFirst=" + Folder("a") + "\nSecond=" + Folder("b") + "\nThird=" + Folder("c") + "\n";
        for (const char* name : {"First", "Second", "Third"})
            text += std::string("[") + name +
                    "]\nTileSize=4\nMapWidth=2\nMapHeight=2\nTilesWidth=2\nTilesHeight=2\n"
                    "IndexTable=1\nIndexSize=1\n";
        return text;
    }

    // The main window, then the settings dialog, as the program starts them.
    void Start(const std::string& settingsText)
    {
        // Hides the base's function of the same name, which has to be called by its full name
        // here.
        WindowFixture::Start(settingsText);
        settings = std::make_unique<TSettingsFrm>(services);
    }

    // Opens the dialog through File > Settings... and runs steps while it is shown.
    // Steps that leave it open fail the test, and the dialog is then cancelled.
    void WhileOpen(const std::function<void(TSettingsFrm&)>& steps)
    {
        bool ran = false;
        // Queued before the menu command, because the command returns only when the dialog is
        // closed. The dialog is the timer's context object, so the steps are dropped if it is
        // destroyed first.
        QTimer::singleShot(0, settings.get(), [&] {
            ran = true;
            EXPECT_TRUE(settings->isVisible());
            EXPECT_EQ(QApplication::activeModalWidget(), settings.get());
            steps(*settings);
            // An ASSERT that fails in the steps ends only the steps, perhaps before they close the
            // dialog. Without this the command below would never return and the run would hang.
            if (settings->isVisible()) {
                ADD_FAILURE() << "the dialog was left open";
                settings->reject();
            }
        });
        form->Settings1->trigger();
        EXPECT_TRUE(ran);
        EXPECT_FALSE(settings->isVisible());
    }

    // "Set path..." on a row, answered with folder (nothing: Cancel).
    void Pick(TSettingsFrm& dialog, int row, std::optional<std::string> folder)
    {
        // Row 0 holds the headers, so the game at index i of GameTable is in row i + 1.
        dialog.StringGrid->SetRow(row);
        services.folderAnswers.push_back(std::move(folder));
        dialog.PathBtn->click();
    }

    // The folders as confirmed, from GameTable; the dialog's working copy is read with Column
    // instead.
    std::vector<std::string> Paths() const
    {
        std::vector<std::string> paths;
        for (std::int32_t i = 0; i < GameCount; ++i)
            paths.push_back(GameTable[i].Path);
        return paths;
    }

    // Starts with row 0, so the expected lists begin with the header's text.
    static std::vector<std::string> Column(const TStringGrid& grid, int col)
    {
        std::vector<std::string> cells;
        for (int row = 0; row < grid.RowCount(); ++row)
            cells.push_back(grid.Cell(col, row));
        return cells;
    }

    // Owned here and not by the main window, so a test can replace the dialog alone.
    std::unique_ptr<TSettingsFrm> settings;

private:
    QString startFolder_;
};

TEST_F(SettingsDialogTest, LaysOutItsControlsAndStartsHidden)
{
    Start(ThreeGames());
    // The constructor makes the new dialog known through the global pointer.
    EXPECT_EQ(SettingsFrm, settings.get());
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(settings->windowTitle(), " Settings");
    // It can be resized, and holds the grid with every field beside its buttons.
    EXPECT_NE(settings->minimumSize(), settings->maximumSize());
    EXPECT_TRUE(settings->isSizeGripEnabled());
    const struct {
        QPushButton* button;
        const char* caption;
    } buttons[] = {
        {settings->PathBtn, "Set path..."},
        {settings->OKBtn, "OK"},
        {settings->CancelBtn, "Cancel"},
        {settings->AddBtn, "&Add"},
        {settings->DuplicateBtn, "&Duplicate"},
        {settings->RemoveBtn, "&Remove..."},
        {settings->GuessBtn, "Guess from files..."},
    };
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button->text(), b.caption);
        // Exactly one of the buttons may be the default, and that is OK.
        EXPECT_EQ(b.button->isDefault(), b.button == settings->OKBtn) << b.caption;
    }
    // Until it is opened the grid has just its header row, though the settings hold three games.
    EXPECT_EQ(Column(*settings->StringGrid, 0), std::vector<std::string>{"Game"});
    const std::vector<std::string> headers = {"Game",       "Path",        "TileSize",   "MapWidth", "MapHeight",
                                              "TilesWidth", "TilesHeight", "IndexTable", "IndexSize"};
    ASSERT_EQ(settings->StringGrid->ColCount(), 9);
    for (int col = 0; col < 9; ++col)
        EXPECT_EQ(settings->StringGrid->Cell(col, 0), headers[static_cast<std::size_t>(col)]);
    EXPECT_EQ(settings->StringGrid->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(settings->StringGrid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(settings->StringGrid->showGrid());
    EXPECT_EQ(settings->StringGrid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
}

TEST_F(SettingsDialogTest, NamesTheSettingsFileAndOpensWhereItWasLastLeftAfterARestart)
{
    Start(ThreeGames());
    // A place and size unlike the centred one that the dialog has without a stored place.
    const QRect moved(150, 120, 700, 480);
    WhileOpen([&](TSettingsFrm& dialog) {
        EXPECT_EQ(dialog.FileLabel->text().toStdString(), "Settings file: " + ini);
        dialog.setGeometry(moved);
        // Leaving without OK discards the games' values but still keeps the window's place.
        dialog.reject();
    });
    // The program started again: a new dialog, placed as the user left it, not centred.
    settings = std::make_unique<TSettingsFrm>(services);
    WhileOpen([&](TSettingsFrm& dialog) {
        EXPECT_EQ(dialog.geometry(), moved);
        dialog.reject();
    });
}

TEST_F(SettingsDialogTest, OpensCentredModalFilledWithFocusOnOk)
{
    Start(ThreeGames());
    WhileOpen([&](TSettingsFrm& dialog) {
        EXPECT_TRUE(dialog.isModal());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QPoint offset = dialog.frameGeometry().center() - screen->geometry().center();
            EXPECT_LE(offset.manhattanLength(), 8);  // within the frame's width
        }
        const TStringGrid& grid = *dialog.StringGrid;
        EXPECT_EQ(grid.RowCount(), 4);
        EXPECT_EQ(Column(grid, 0), (std::vector<std::string>{"Game", "First", "Second", "Third"}));
        EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"Path", Folder("a"), Folder("b"), Folder("c")}));
        EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Path");
        EXPECT_EQ(grid.Row(), 1);  // the first profile at the first opening

        // Tab walks OK, Cancel, the grid, the selected game's fields, the game buttons,
        // Set path... and back to OK.
        std::vector<QWidget*> order = {dialog.OKBtn, dialog.CancelBtn, dialog.StringGrid};
        // FieldEdits has a null entry for the index table, which is a check box instead of a text
        // field; the box takes its place in the order.
        for (QLineEdit* edit : dialog.FieldEdits) {
            if (edit)
                order.push_back(edit);
            else
                order.push_back(dialog.IndexTableBox);
        }
        // OK stands at the end a second time, so the walk is shown to close its circle.
        for (QWidget* button : {static_cast<QWidget*>(dialog.AddBtn), static_cast<QWidget*>(dialog.DuplicateBtn),
                                static_cast<QWidget*>(dialog.RemoveBtn), static_cast<QWidget*>(dialog.GuessBtn),
                                static_cast<QWidget*>(dialog.PathBtn), static_cast<QWidget*>(dialog.OKBtn)})
            order.push_back(button);
        // The walk below starts at the focused widget, so this has to hold first.
        EXPECT_EQ(dialog.focusWidget(), order[0]);
        for (std::size_t i = 1; i < order.size(); ++i) {
            SendKey(dialog.focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(dialog.focusWidget(), order[i]) << "step " << i;
        }
        dialog.OKBtn->click();
    });
}

TEST_F(SettingsDialogTest, EveryWayOutButOkSetsNothing)
{
    const std::vector<std::pair<const char*, std::function<void(TSettingsFrm&)>>> waysOut = {
        {"Cancel", [](TSettingsFrm& d) { d.CancelBtn->click(); }},
        {"Esc", [](TSettingsFrm& d) { SendKey(d.StringGrid, Qt::Key_Escape); }},
        {"close box", [](TSettingsFrm& d) { d.close(); }},
    };
    for (const auto& [name, wayOut] : waysOut) {
        SCOPED_TRACE(name);
        // Each way out gets both windows afresh, because the round before ended by destroying
        // them.
        Start(ThreeGames());
        const std::vector<std::string> stored = Paths();
        WhileOpen([&](TSettingsFrm& dialog) {
            // The three folders become c, a, a, unlike the stored a, b, c in every row, so a pick
            // that leaked into GameTable would show.
            Pick(dialog, 1, Folder("c"));
            Pick(dialog, 3, Folder("a"));
            Pick(dialog, 2, Folder("a"));
            EXPECT_EQ(Column(*dialog.StringGrid, 1),
                      (std::vector<std::string>{"Path", Folder("c"), Folder("a"), Folder("a")}));
            wayOut(dialog);
        });
        EXPECT_EQ(Paths(), stored);
        // The next opening fills the grid from GameTable again, not from the cancelled working
        // copy. OK then confirms just those values, which must change nothing either.
        WhileOpen([&](TSettingsFrm& dialog) {
            EXPECT_EQ(Column(*dialog.StringGrid, 1),
                      (std::vector<std::string>{"Path", Folder("a"), Folder("b"), Folder("c")}));
            dialog.OKBtn->click();
        });
        EXPECT_EQ(Paths(), stored);
        // The file is written when the main window goes, so it can be checked only after this.
        form.reset();
        settings.reset();
        EXPECT_TRUE(HasLine(ReadText(ini), "First=" + Folder("a")));
    }
}

TEST_F(SettingsDialogTest, EnterConfirms)
{
    Start(ThreeGames());
    WhileOpen([&](TSettingsFrm& dialog) {
        Pick(dialog, 2, Folder("c"));
        dialog.StringGrid->setFocus();
        // Enter in the grid acts as OK. If it did not, WhileOpen would find the dialog still open
        // and fail.
        SendKey(dialog.StringGrid, Qt::Key_Return);
    });
    EXPECT_EQ(Paths(), (std::vector<std::string>{Folder("a"), Folder("c"), Folder("c")}));
}

TEST_F(SettingsDialogTest, OkWithoutChangeTrimsBlanksAndControlCharacters)
{
    // Quotation marks keep the blanks and control characters in the value.
    Start("[Games]\nFirst=\" \t\x01" + Folder("a") + "\x1F  \"\nSecond=\"  " + Folder("b") + " x \"\n");
    // The test needs the untrimmed text in memory; if loading had trimmed it already, OK would
    // have nothing to do.
    ASSERT_EQ(GameTable[0].Path, " \t\x01" + Folder("a") + "\x1F  ");
    WhileOpen([&](TSettingsFrm& dialog) {
        EXPECT_EQ(dialog.StringGrid->Cell(1, 1), GameTable[0].Path);  // shown as stored
        dialog.OKBtn->click();
    });
    // Only the ends are trimmed: the blank inside "b x" stays.
    EXPECT_EQ(Paths(), (std::vector<std::string>{Folder("a"), Folder("b") + " x"}));
    // The trimming comes from OK alone, with no folder picked.
    EXPECT_TRUE(services.folderAsked.empty());
    form.reset();
    const std::string text = ReadText(ini);
    // Trimmed values need no quotation marks, so the lines are written without them.
    EXPECT_TRUE(HasLine(text, "First=" + Folder("a"))) << text;
    EXPECT_TRUE(HasLine(text, "Second=" + Folder("b") + " x")) << text;
}

TEST_F(SettingsDialogTest, PickedFolderOver255CharactersIsCutOnOk)
{
    Start(ThreeGames());
    // "/" and 299 letters make 300 characters; OK keeps the first 255, the slash and 254 letters.
    const std::string longFolder = "/" + std::string(299, 'x');
    WhileOpen([&](TSettingsFrm& dialog) {
        Pick(dialog, 2, longFolder);
        EXPECT_EQ(dialog.StringGrid->Cell(1, 2), longFolder);  // the working copy is whole
        dialog.OKBtn->click();
    });
    EXPECT_EQ(GameTable[1].Path, longFolder.substr(0, 255));
}

TEST_F(SettingsDialogTest, SeveralPicksInOneOpeningAllLandOnOk)
{
    Start(ThreeGames());
    WhileOpen([&](TSettingsFrm& dialog) {
        Pick(dialog, 1, Folder("b"));
        Pick(dialog, 3, Folder("x"));
        // Nothing is the folder dialog's Cancel.
        Pick(dialog, 3, std::nullopt);  // a cancelled pick keeps the earlier one
        Pick(dialog, 1, Folder("c"));
        dialog.OKBtn->click();
    });
    // Each folder dialog opened with the row's working copy.
    EXPECT_EQ(services.folderAsked, (std::vector<std::string>{Folder("a"), Folder("c"), Folder("x"), Folder("b")}));
    EXPECT_EQ(Paths(), (std::vector<std::string>{Folder("c"), Folder("b"), Folder("x")}));
    // Picking folders must leave the games' other values alone.
    for (std::int32_t i = 0; i < GameCount; ++i)
        EXPECT_EQ(GameTable[i].TileSize, 4);
}

TEST_F(SettingsDialogTest, EqualNamesKeepSeparateRowsAndFolders)
{
    Start("[Games]\nSame=" + Folder("a") + "\nSAME=" + Folder("b") + "\n");
    ASSERT_EQ(GameCount, 2);
    // Keys are found without regard to letter case, so both names lead to the first line.
    ASSERT_EQ(Paths(), (std::vector<std::string>{Folder("a"), Folder("a")}));  // one key read for both
    WhileOpen([&](TSettingsFrm& dialog) {
        EXPECT_EQ(Column(*dialog.StringGrid, 0), (std::vector<std::string>{"Game", "Same", "SAME"}));
        // Rows and games are matched by position, not by name, so the pick reaches the second game
        // only.
        Pick(dialog, 2, Folder("c"));
        dialog.OKBtn->click();
    });
    EXPECT_EQ(Paths(), (std::vector<std::string>{Folder("a"), Folder("c")}));
    WhileOpen([&](TSettingsFrm& dialog) {
        EXPECT_EQ(Column(*dialog.StringGrid, 1), (std::vector<std::string>{"Path", Folder("a"), Folder("c")}));
        dialog.CancelBtn->click();
    });
}

TEST_F(SettingsDialogTest, ColumnsFitTheirTextAtEveryOpening)
{
    // A long folder is shown whole; widths the user dragged are discarded at the next opening.
    std::string text = ThreeGames();
    const std::string longFolder = Folder("a") + "/" + std::string(120, 'f');
    // 7 is the length of "Second=", so the whole line but its end is replaced.
    text.replace(text.find("Second=" + Folder("b")), 7 + Folder("b").size(), "Second=" + longFolder);
    Start(text);
    // Goes through OK, Cancel and OK again, so the columns are measured anew after either way out.
    for (int opening = 0; opening < 3; ++opening) {
        WhileOpen([&](TSettingsFrm& dialog) {
            TStringGrid& grid = *dialog.StringGrid;
            const QFontMetrics metrics = grid.fontMetrics();
            EXPECT_GE(grid.ColWidth(1), metrics.horizontalAdvance(QString::fromStdString(longFolder)))
                << "opening " << opening;
            EXPECT_GE(grid.ColWidth(0), metrics.horizontalAdvance(QStringLiteral("Second")));
            // In this column the header is wider than its one-digit values, so the header has to
            // count as well.
            EXPECT_GE(grid.ColWidth(6), metrics.horizontalAdvance(QStringLiteral("TilesHeight")));
            // Far narrower than the folder. A width that was kept would fail the first check of
            // the next opening.
            grid.horizontalHeader()->resizeSection(1, 40 + opening);  // as a drag would
            EXPECT_EQ(grid.ColWidth(1), 40 + opening);
            (opening == 1 ? dialog.CancelBtn : dialog.OKBtn)->click();
        });
    }
}

TEST_F(SettingsDialogTest, SelectedRowAndScrollPositionStayBetweenOpenings)
{
    std::string text = "[Games]\n";
    // More rows than the grid can show, so that there is something to scroll.
    for (int i = 0; i < 30; ++i)
        text += "Game" + std::to_string(i) + "=" + Folder("a") + "\n";
    Start(text);
    int scrolled = 0;
    WhileOpen([&](TSettingsFrm& dialog) {
        TStringGrid& grid = *dialog.StringGrid;
        EXPECT_EQ(grid.Row(), 1);
        grid.SetRow(25);
        // Set after the row is selected, as selecting a row may scroll the grid too.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        scrolled = grid.verticalScrollBar()->value();
        dialog.CancelBtn->click();
    });
    // At 0 the comparison at the next opening would prove nothing.
    ASSERT_GT(scrolled, 0);
    WhileOpen([&](TSettingsFrm& dialog) {
        EXPECT_EQ(dialog.StringGrid->Row(), 25);
        EXPECT_EQ(dialog.StringGrid->verticalScrollBar()->value(), scrolled);
        // The kept row has to be the one that Set path... acts on: row 25 is the game at index 24.
        Pick(dialog, dialog.StringGrid->Row(), Folder("b"));
        dialog.OKBtn->click();
    });
    EXPECT_EQ(GameTable[24].Path, Folder("b"));
    EXPECT_EQ(GameTable[0].Path, Folder("a"));
}

TEST_F(SettingsDialogTest, WithoutProfilesSetPathDoesNothing)
{
    Start("");
    // Pointers to the two button members, so that the same steps run with each way out.
    for (QPushButton* TSettingsFrm::*wayOut : {&TSettingsFrm::OKBtn, &TSettingsFrm::CancelBtn}) {
        WhileOpen([&](TSettingsFrm& dialog) {
            EXPECT_EQ(dialog.StringGrid->RowCount(), 1);
            EXPECT_EQ(Column(*dialog.StringGrid, 0), std::vector<std::string>{"Game"});
            // Row 0 is the header, which means that no game is selected.
            EXPECT_EQ(dialog.StringGrid->Row(), 0);
            // An answer lies ready, so a folder dialog opened by mistake would be recorded and its
            // folder taken.
            services.folderAnswers.push_back(Folder("a"));
            dialog.PathBtn->click();
            (dialog.*wayOut)->click();
        });
    }
    EXPECT_TRUE(services.folderAsked.empty());
    EXPECT_TRUE(services.errors.empty());
    form.reset();
    // Ending the program without games adds nothing to an empty file, not even a section.
    EXPECT_EQ(ReadText(ini), "");
}

TEST_F(SettingsDialogTest, NextLoadTilesetUsesTheConfirmedFolder)
{
    Start(ThreeGames());
    // 8 x 8 pixels are the 2 x 2 tiles of 4 pixels that the game expects, so only the index table
    // can make the load fail.
    WriteBmp(dir.File("tiles.bmp"), 8, 8, 24, [](int x, int y) { return x < 4 && y < 4 ? 0xFF0000u : 0x0000FFu; });
    // Has no map/index.tbl in it, unlike a, b and c.
    fs::create_directories(dir.Path() / "empty");
    WhileOpen([&](TSettingsFrm& dialog) {
        Pick(dialog, 1, Folder("empty"));
        dialog.OKBtn->click();
    });
    services.openAnswers.push_back(dir.File("tiles.bmp"));
    form->LoadTiles1->trigger();
    ASSERT_EQ(services.messages.size(), 1u);
    const std::string indexPath = (dir.Path() / "empty" / "map" / "index.tbl").string();
    // rfind with position 0 finds the text only at the very start, so this checks how the message
    // begins.
    EXPECT_EQ(services.messages[0].text.rfind("Unable to load index file " + indexPath + "\r\n", 0), 0u)
        << services.messages[0].text;
    EXPECT_TRUE(form->MapImage->Picture().Empty());

    WhileOpen([&](TSettingsFrm& dialog) {
        Pick(dialog, 1, Folder("b"));
        dialog.OKBtn->click();
    });
    services.openAnswers.push_back(dir.File("tiles.bmp"));
    form->LoadTiles1->trigger();
    // Still the one message of the failed load: the second load went through without any.
    EXPECT_EQ(services.messages.size(), 1u);
    EXPECT_TRUE(services.errors.empty()) << services.errors.front().text;
    EXPECT_FALSE(form->MapImage->Picture().Empty());
}

TEST_F(SettingsDialogTest, SettingsFileAtExitHoldsTheConfirmedFolders)
{
    Start(ThreeGames());
    WhileOpen([&](TSettingsFrm& dialog) {
        Pick(dialog, 1, Folder("c"));
        // This folder is not on disk; it is stored all the same.
        Pick(dialog, 3, Folder("new"));
        dialog.OKBtn->click();
    });
    form.reset();
    const std::string text = ReadText(ini);
    // Second was not touched and must be written with the folder it had.
    for (const std::string& line : {"First=" + Folder("c"), "Second=" + Folder("b"), "Third=" + Folder("new")})
        EXPECT_TRUE(HasLine(text, line)) << line << "\n" << text;
}

TEST_F(SettingsDialogTest, ASessionWithoutChangesLeavesTheSettingsFileAsItWas)
{
    // Values in another form, a quoted folder, a folder longer than a profile holds,
    // and OK pressed in the dialog without a change.
    std::string text = ThreeGames();
    const std::string keys =
        "TileSize=4\nMapWidth=2\nMapHeight=2\nTilesWidth=2\nTilesHeight=2\nIndexTable=1\nIndexSize=1\n";
    // Inserting before "[First]" puts the two lines at the end of section Games, as games four and
    // five.
    text.insert(text.find("[First]"), "Fourth=\"\"" + Folder("d") + "\"\"\nFifth=" + std::string(290, 'p') + "\n");
    text += "[Fourth]\n" + keys + "[Fifth]\n" + keys;
    const std::size_t second = text.find("[Second]");
    // A number with text behind it and a value with a remark: the file's wording must stay,
    // whatever number is read from it. 10 and 12 are the lengths of the replaced texts.
    text.replace(text.find("TileSize=4", second), 10, "TileSize=16px");
    text.replace(text.find("TilesWidth=2", second), 12, "TilesWidth=4 ; four columns");
    Start(text);
    ASSERT_EQ(GameCount, 5);
    // Rewriting the same bytes would pass the text comparison but change this time.
    const auto written = fs::last_write_time(ini);
    // OK has its own effect on values, trimming and cutting them, so it is pressed to show that
    // this alone does not count as a change here.
    WhileOpen([&](TSettingsFrm& dialog) { dialog.OKBtn->click(); });
    form.reset();
    EXPECT_EQ(ReadText(ini), text);
    EXPECT_EQ(fs::last_write_time(ini), written);
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(SettingsDialogTest, AConfirmedFolderChangesThatLineOnly)
{
    std::string text = ThreeGames();
    // The game whose folder is changed has a number in an odd form, which must not be rewritten
    // along with the folder.
    text.replace(text.find("TileSize=4", text.find("[Second]")), 10, "TileSize=16px");
    Start(text);
    WhileOpen([&](TSettingsFrm& dialog) {
        Pick(dialog, 2, Folder("new"));
        dialog.OKBtn->click();
    });
    form.reset();
    std::string expected = text;
    // The one line that may differ; its place among the others stays too.
    expected.replace(expected.find("Second=" + Folder("b")), 7 + Folder("b").size(), "Second=" + Folder("new"));
    EXPECT_EQ(ReadText(ini), expected);
}

TEST_F(SettingsDialogTest, EditsMadeMeanwhileByAnotherProgramSurvive)
{
    Start(ThreeGames());
    // While the window is open another program moves Second, changes its tile
    // size and drops Third, line and section.
    std::string edited = ThreeGames();
    edited.replace(edited.find("Second=" + Folder("b")), 7 + Folder("b").size(), "Second=" + Folder("c"));
    // 7 counts "Third=" and the line end behind the folder, so no empty line is left.
    edited.replace(edited.find("Third=" + Folder("c") + "\n"), 7 + Folder("c").size(), "");
    // Third is the last section, so everything from its heading on goes.
    edited.erase(edited.find("[Third]"));
    edited.replace(edited.find("TileSize=4", edited.find("[Second]")), 10, "TileSize=16");
    // Written after the program has read the file, so the session still holds the old values of
    // Second and Third.
    WriteText(ini, edited);
    WhileOpen([&](TSettingsFrm& dialog) {
        Pick(dialog, 1, Folder("new"));
        dialog.OKBtn->click();
    });
    form.reset();
    // Built from the other program's text, not from the one the session started with: Second keeps
    // folder c and Third does not return, since the session changed neither.
    std::string expected = edited;
    expected.replace(expected.find("First=" + Folder("a")), 6 + Folder("a").size(), "First=" + Folder("new"));
    EXPECT_EQ(ReadText(ini), expected);
}

TEST_F(SettingsDialogTest, TheExitSaveKeepsWhatAnotherProgramDidMeanwhile)
{
    // The session moves Second and Third; meanwhile another program edits the file.
    // Whatever it did stays done, and nothing comes back with values the session never had.
    const std::string keys =
        "TileSize=4\nMapWidth=2\nMapHeight=2\nTilesWidth=2\nTilesHeight=2\nIndexTable=1\nIndexSize=1\n";
    std::string removed = ThreeGames();  // Second taken out, line and section
    // 8 is "Second=" and the line end.
    removed.erase(removed.find("Second="), 8 + Folder("b").size());
    // 9 is "[Second]" and its line end; the keys follow directly.
    removed.erase(removed.find("[Second]"), 9 + keys.size());
    std::string emptied = ThreeGames();  // Second's section left with one key
    emptied.replace(emptied.find(keys, emptied.find("[Second]")), keys.size(), "TileSize=4\n");
    const struct {
        const char* name;
        std::string edited;    // the file as the other program leaves it; empty: deleted
        std::string expected;  // the file after the exit; empty: none
    } cases[] = {
        {"a removed profile stays removed", removed,
         [&] {
             // The session also moved Second, but that game is gone from the file, so its change
             // is dropped and only Third's line is new.
             std::string text = removed;
             text.replace(text.find("Third=" + Folder("c")), 6 + Folder("c").size(), "Third=" + Folder("a"));
             return text;
         }()},
        {"missing keys take the session's values, not defaults", emptied,
         [&] {
             std::string text = emptied;
             text.replace(text.find("Second=" + Folder("b")), 7 + Folder("b").size(), "Second=" + Folder("c"));
             text.replace(text.find("Third=" + Folder("c")), 6 + Folder("c").size(), "Third=" + Folder("a"));
             // The single key left is replaced by the full list: the missing ones come from the
             // values the session loaded.
             text.replace(text.find("TileSize=4\n", text.find("[Second]")), 11, keys);
             return text;
         }()},
        {"a deleted file comes back whole with the session's folders", "",
         "[Games]\r\nFirst=" + Folder("a") + "\r\nSecond=" + Folder("c") + "\r\nThird=" + Folder("a") +
             "\r\n[First]\r\nTileSize=4\r\nMapWidth=2\r\nMapHeight=2\r\nTilesWidth=2\r\nTilesHeight=2\r\n"
             "IndexTable=1\r\nIndexSize=1\r\n[Second]\r\nTileSize=4\r\nMapWidth=2\r\nMapHeight=2\r\n"
             "TilesWidth=2\r\nTilesHeight=2\r\nIndexTable=1\r\nIndexSize=1\r\n[Third]\r\nTileSize=4\r\n"
             "MapWidth=2\r\nMapHeight=2\r\nTilesWidth=2\r\nTilesHeight=2\r\nIndexTable=1\r\nIndexSize=1\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(ThreeGames());
        // An empty text stands for a deleted file, not for a file without content.
        if (c.edited.empty())
            fs::remove(ini);
        else
            WriteText(ini, c.edited);
        WhileOpen([&](TSettingsFrm& dialog) {
            // Each case needs confirmed changes, since a session without any writes nothing at
            // exit.
            Pick(dialog, 2, Folder("c"));
            Pick(dialog, 3, Folder("a"));
            dialog.OKBtn->click();
        });
        // The exit save happens here, with the other program's file already in place.
        form.reset();
        settings.reset();
        EXPECT_TRUE(services.errors.empty());
        EXPECT_EQ(ReadText(ini), c.expected);
    }
}

TEST_F(SettingsDialogTest, ADeletedSettingsFileIsNotMadeAgainWhenNothingChanged)
{
    Start(ThreeGames());
    // Here nothing is picked, unlike the deleted file above that comes back whole, so the missing
    // file has to stay missing.
    fs::remove(ini);
    WhileOpen([&](TSettingsFrm& dialog) { dialog.OKBtn->click(); });
    form.reset();
    EXPECT_FALSE(fs::exists(ini));
}

TEST_F(SettingsDialogTest, AProfileNamedLikeTheGamesSectionGetsNoKeysThere)
{
    // Its keys would stand in section Games, where the next start would read them as seven games.
    const std::string text = "[Games]\nFirst=" + Folder("a") + "\ngames=" + Folder("b") + "\n[First]\n" +
                             "TileSize=4\nMapWidth=2\nMapHeight=2\nTilesWidth=2\nTilesHeight=2\nIndexTable=1\n"
                             "IndexSize=1\n";
    Start(text);
    // Both lines count as games, so the second one's name equals the section's but for the case of
    // a letter.
    ASSERT_EQ(GameCount, 2);
    WhileOpen([&](TSettingsFrm& dialog) {
        Pick(dialog, 2, Folder("c"));
        dialog.OKBtn->click();
    });
    form.reset();
    // Only the folder's line changes, and no section of keys is added for the second game.
    std::string expected = text;
    expected.replace(expected.find("games=" + Folder("b")), 6 + Folder("b").size(), "games=" + Folder("c"));
    EXPECT_EQ(ReadText(ini), expected);
}

// Types text over a field of the selected game, as the modder would.
void Type(TSettingsFrm& dialog, ProfileField field, const std::string& text)
{
    // FieldEdits is ordered as ProfileField. The index table has no text field, so asking for it
    // fails the test.
    QLineEdit* edit = dialog.FieldEdits[static_cast<std::size_t>(field)];
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    // Deleting first takes the field through the empty value before the new one, and leaves it
    // empty when the text is empty.
    edit->del();
    edit->insert(QString::fromStdString(text));
}

// Types every field of the selected game; the index table is switched off.
void TypeEveryField(TSettingsFrm& dialog, const std::string& name, const std::string& folder,
                    const std::vector<std::string>& sizes)  // TileSize, MapWidth ... TilesHeight, IndexSize
{
    // All of this applies to the row selected in the grid, so the caller has to select the game
    // first.
    Type(dialog, ProfileField::Name, name);
    Type(dialog, ProfileField::Path, folder);
    // In the order of the sizes given by the caller. A shorter list leaves the later fields as
    // they are.
    const ProfileField numbers[] = {ProfileField::TileSize,   ProfileField::MapWidth,    ProfileField::MapHeight,
                                    ProfileField::TilesWidth, ProfileField::TilesHeight, ProfileField::IndexSize};
    for (std::size_t i = 0; i < sizes.size() && i < std::size(numbers); ++i)
        Type(dialog, numbers[i], sizes[i]);
    dialog.IndexTableBox->setChecked(false);
}

// The text beside a field that says what is wrong with its value, for the selected game; empty
// when nothing is.
std::string ReasonShown(const TSettingsFrm& dialog, ProfileField field)
{
    return dialog.FieldReasons[static_cast<std::size_t>(field)]->text().toStdString();
}

// A settings file in its own style: comments, CR LF, blanks around "=".
std::string Styled(const std::string& folderA, const std::string& folderB)
{
    // The two games differ on purpose: First has blanks around "=" and a comment in its section,
    // Second has neither, so a rewrite in one uniform style would show.
    return "; my games\r\n[Games]\r\nFirst = " + folderA + "\r\n; keep me\r\nSecond=" + folderB +
           "\r\n\r\n[First]\r\n; tiles\r\nTileSize = 4\r\nMapWidth=2\r\nMapHeight=2\r\nTilesWidth=2\r\n"
           "TilesHeight=2\r\nIndexTable=1\r\nIndexSize=1\r\n\r\n[Second]\r\nTileSize=4\r\nMapWidth=2\r\nMapHeight=2\r\n"
           "TilesWidth=2\r\nTilesHeight=2\r\nIndexTable=1\r\nIndexSize=1\r\n";
}

TEST_F(SettingsDialogTest, AnAddedGameWithEveryFieldTypedIsWrittenAtExit)
{
    const std::string text = Styled(Folder("a"), Folder("b"));
    Start(text);
    WhileOpen([&](TSettingsFrm& dialog) {
        dialog.AddBtn->click();
        ASSERT_EQ(dialog.StringGrid->RowCount(), 4);
        // The new game goes to the end and is selected at once, so the typing below reaches it.
        EXPECT_EQ(dialog.StringGrid->Row(), 3);
        EXPECT_EQ(dialog.StringGrid->Cell(0, 3), "New game");
        // A new game's sizes are still to be filled in: each says why, and OK waits.
        EXPECT_EQ(ReasonShown(dialog, ProfileField::MapWidth), "at least 1");
        EXPECT_FALSE(dialog.OKBtn->isEnabled());
        TypeEveryField(dialog, "Third Game", Folder("c"), {"8", "30", "20", "4", "3", "2"});
        // Once each value is good no reason may be left, the index table's included.
        for (int field = 0; field < 9; ++field)
            EXPECT_EQ(ReasonShown(dialog, static_cast<ProfileField>(field)), "") << field;
        EXPECT_EQ(dialog.StringGrid->Cell(7, 3), "no");
        EXPECT_TRUE(dialog.OKBtn->isEnabled());
        dialog.OKBtn->click();
    });
    ASSERT_EQ(GameCount, 3);
    EXPECT_EQ(GameTable[2].Name, "Third Game");
    // OK rebuilds the main window's game menu as well, without a restart.
    EXPECT_EQ(form->GameMenu->actions().size(), 3);
    form.reset();
    std::string expected = text;
    // The first "\r\n[First]" starts at the empty line before the heading, so the new line goes
    // right below Second's, inside section Games.
    expected.insert(expected.find("\r\n[First]"), "Third Game=" + Folder("c") + "\r\n");
    // The new section goes to the end of the file and takes over its CR LF line ends.
    expected += "[Third Game]\r\nTileSize=8\r\nMapWidth=30\r\nMapHeight=20\r\nTilesWidth=4\r\nTilesHeight=3\r\n"
                "IndexTable=0\r\nIndexSize=2\r\n";
    EXPECT_EQ(ReadText(ini), expected);
}

TEST_F(SettingsDialogTest, EveryFieldOfAGameCanBeEditedAndOnlyItsLinesChange)
{
    const std::string text = Styled(Folder("a"), Folder("b"));
    Start(text);
    WhileOpen([&](TSettingsFrm& dialog) {
        dialog.StringGrid->SetRow(1);
        // The folder pasted with blanks around it.
        TypeEveryField(dialog, "Renamed", "  " + Folder("c") + " ", {"16", "5", "6", "7", "8", "4"});
        // The grid shows the new name while it is still only typed, before OK.
        EXPECT_EQ(Column(*dialog.StringGrid, 0), (std::vector<std::string>{"Game", "Renamed", "Second"}));
        dialog.OKBtn->click();
    });
    // The blanks around the pasted folder are gone after OK.
    EXPECT_EQ(GameTable[0].Path, Folder("c"));
    // The renamed game is the selected one, so the caption has to follow.
    EXPECT_EQ(form->windowTitle().toStdString().find("Renamed") != std::string::npos, true);
    form.reset();
    std::string expected = text;
    // 8 is the length of "First = ". The name changes in place, and the blanks around "=" stay.
    expected.replace(expected.find("First = " + Folder("a")), 8 + Folder("a").size(), "Renamed = " + Folder("c"));
    expected.replace(expected.find("[First]\r\n; tiles\r\nTileSize = 4\r\nMapWidth=2\r\nMapHeight=2\r\nTilesWidth=2\r\n"
                                   "TilesHeight=2\r\nIndexTable=1\r\nIndexSize=1"),
                     std::string("[First]\r\n; tiles\r\nTileSize = 4\r\nMapWidth=2\r\nMapHeight=2\r\nTilesWidth=2\r\n"
                                 "TilesHeight=2\r\nIndexTable=1\r\nIndexSize=1")
                         .size(),
                     "[Renamed]\r\n; tiles\r\nTileSize = 16\r\nMapWidth=5\r\nMapHeight=6\r\nTilesWidth=7\r\n"
                     "TilesHeight=8\r\nIndexTable=0\r\nIndexSize=4");
    EXPECT_EQ(ReadText(ini), expected);
}

TEST_F(SettingsDialogTest, AWrongValueIsRefusedWithItsReason)
{
    // A value for one field and the reason expected beside it. "second" clashes with "Second"
    // because names are compared without regard to letter case. 1073741824 x 4 is 4294967296,
    // which would come out as 0 in 32 bits, so the product has to be worked out in a wider type.
    const struct {
        ProfileField field;
        const char* typed;
        const char* reason;
    } cases[] = {
        {ProfileField::Name, "", "a game needs a name"},
        {ProfileField::Name, "second", "another game has this name"},
        {ProfileField::Name, "a]b", "no \"]\" in a name"},
        {ProfileField::TileSize, "0", "at least 1"},
        {ProfileField::MapWidth, "-2", "at least 1"},
        {ProfileField::MapHeight, "12px", "not a whole number"},
        {ProfileField::TilesWidth, "", "a number is needed"},
        {ProfileField::TilesHeight, "1073741824",
         "times TileSize 4 makes 4294967296 pixels, more than a picture holds (2147483647)"},
        {ProfileField::IndexSize, "9", "1 to 8 bytes"},
    };
    // One start serves all the cases, since each one ends with Cancel and the next opening shows
    // the stored values again.
    Start(ThreeGames());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        WhileOpen([&](TSettingsFrm& dialog) {
            dialog.StringGrid->SetRow(1);
            Type(dialog, c.field, c.typed);
            EXPECT_EQ(ReasonShown(dialog, c.field), c.reason);
            EXPECT_FALSE(dialog.OKBtn->isEnabled());
            // Enter does not confirm while OK is disabled; the other row's problem is named below the grid.
            SendKey(dialog.FieldEdits[static_cast<std::size_t>(c.field)], Qt::Key_Return);
            EXPECT_TRUE(dialog.isVisible());
            dialog.StringGrid->SetRow(2);
            EXPECT_EQ(ReasonShown(dialog, c.field), "");  // the value the modder did not touch stands
            // With another row selected the field's own reason is out of sight, so the label has
            // to tell why OK is still disabled.
            EXPECT_NE(dialog.ProblemLabel->text().toStdString().find(c.reason), std::string::npos);
            dialog.CancelBtn->click();
        });
        EXPECT_EQ(GameTable[0].Name, "First");
        EXPECT_EQ(GameTable[0].TileSize, 4);
    }
}

TEST_F(SettingsDialogTest, ARemovedGameLeavesTheFileAtExitAfterTheQuestion)
{
    const std::string text = Styled(Folder("a"), Folder("b"));
    Start(text);
    WhileOpen([&](TSettingsFrm& dialog) {
        dialog.StringGrid->SetRow(1);
        services.answers.push_back(false);  // No keeps it
        dialog.RemoveBtn->click();
        // The header and both games: No left the list as it was.
        EXPECT_EQ(dialog.StringGrid->RowCount(), 3);
        services.answers.push_back(true);
        dialog.RemoveBtn->click();
        EXPECT_EQ(Column(*dialog.StringGrid, 0), (std::vector<std::string>{"Game", "Second"}));
        dialog.OKBtn->click();
    });
    ASSERT_EQ(services.questions.size(), 2u);
    // Checks only how the question begins; the rest of its text is left open.
    EXPECT_EQ(services.questions[0].rfind("Remove the game \"First\" from the settings?", 0), 0u);
    ASSERT_EQ(GameCount, 1);
    EXPECT_EQ(GameTable[0].Name, "Second");
    EXPECT_EQ(form->GameMenu->actions().size(), 1);
    form.reset();
    // The game's line, its heading and its keys go, but the comments and empty lines around them
    // stay, even the comment that stood inside the removed section.
    EXPECT_EQ(ReadText(ini), "; my games\r\n[Games]\r\n; keep me\r\nSecond=" + Folder("b") +
                                 "\r\n\r\n; tiles\r\n\r\n[Second]\r\nTileSize=4\r\nMapWidth=2\r\nMapHeight=2\r\n"
                                 "TilesWidth=2\r\nTilesHeight=2\r\nIndexTable=1\r\nIndexSize=1\r\n");
}

TEST_F(SettingsDialogTest, CancelAfterAddingEditingAndRemovingLeavesEverythingAsItWas)
{
    const std::string text = Styled(Folder("a"), Folder("b"));
    Start(text);
    WhileOpen([&](TSettingsFrm& dialog) {
        dialog.StringGrid->SetRow(1);
        // Typed but not confirmed. The copy made next takes this 64, so Duplicate works from the
        // edited values, not from the stored ones.
        Type(dialog, ProfileField::TileSize, "64");
        dialog.DuplicateBtn->click();
        EXPECT_EQ(dialog.StringGrid->Cell(0, 3), "First copy");
        EXPECT_EQ(dialog.StringGrid->Cell(2, 3), "64");
        // The copy was put in row 3 and selected, so Second has to be selected by its own row
        // before it is removed.
        dialog.StringGrid->SetRow(2);
        services.answers.push_back(true);
        dialog.RemoveBtn->click();
        dialog.AddBtn->click();
        dialog.CancelBtn->click();
    });
    ASSERT_EQ(GameCount, 2);
    EXPECT_EQ(GameTable[0].TileSize, 4);
    EXPECT_EQ(GameTable[1].Name, "Second");
    // A new opening shows the stored games: the copy, the added game and the 64 are gone, and
    // Second is back.
    WhileOpen([&](TSettingsFrm& dialog) {
        EXPECT_EQ(Column(*dialog.StringGrid, 0), (std::vector<std::string>{"Game", "First", "Second"}));
        EXPECT_EQ(dialog.StringGrid->Cell(2, 1), "4");
        dialog.CancelBtn->click();
    });
    // Taken before the exit, which must not write the file at all.
    const auto written = fs::last_write_time(ini);
    form.reset();
    EXPECT_EQ(ReadText(ini), text);
    EXPECT_EQ(fs::last_write_time(ini), written);
}

TEST_F(SettingsDialogTest, GuessFromFilesFillsTheFieldsTheModderChose)
{
    Start(ThreeGames());
    // A folder with a tileset of 4 x 2 tiles of 16 pixels and a 3 x 2 map of 2-byte entries.
    fs::create_directories(dir.Path() / "g" / "map");
    // 64 x 32 pixels at 16 pixels a tile make 4 x 2 = 8 tiles, numbered 0 to 7.
    WriteBmp((dir.Path() / "g" / "tiles.bmp").string(), 64, 32, 24, [](int x, int) { return x * 4u; });
    // 12 bytes are six entries of two bytes, low byte first: 0, 7, 3, 5, 1, 2. The highest, 7, is
    // the last tile of the tileset.
    WriteBytes((dir.Path() / "g" / "map" / "index.tbl").string(), {0, 0, 7, 0, 3, 0, 5, 0, 1, 0, 2, 0});
    WhileOpen([&](TSettingsFrm& dialog) {
        dialog.AddBtn->click();
        Type(dialog, ProfileField::Name, "Guessed");
        // The folder is asked for before the choice, so both rounds need a folder answer of their
        // own, even the cancelled one.
        services.folderAnswers.push_back(Folder("g"));
        services.choiceAnswers.push_back(std::nullopt);  // Cancel changes nothing
        dialog.GuessBtn->click();
        // The tile size that a new game starts with, so the cancelled guess left it alone.
        EXPECT_EQ(dialog.StringGrid->Cell(2, 4), "32");
        services.folderAnswers.push_back(Folder("g"));
        // The position in the list offered, so the first guess is taken.
        services.choiceAnswers.push_back(0);
        dialog.GuessBtn->click();
        ASSERT_EQ(services.choicesOffered.size(), 2u);
        EXPECT_EQ(services.choicesOffered[1].front().rfind("TileSize 16, map ", 0), 0u)
            << services.choicesOffered[1].front();
        // A guess fills in the folder and the sizes but keeps the typed name.
        EXPECT_EQ(dialog.StringGrid->Cell(0, 4), "Guessed");
        EXPECT_EQ(dialog.StringGrid->Cell(1, 4), Folder("g"));
        EXPECT_EQ(dialog.StringGrid->Cell(2, 4), "16");
        EXPECT_EQ(dialog.StringGrid->Cell(5, 4), "4");
        EXPECT_EQ(dialog.StringGrid->Cell(6, 4), "2");
        EXPECT_EQ(dialog.StringGrid->Cell(8, 4), "2");
        // The table's length gives only the number of cells, 6. It could be 3 x 2 as well as 2 x
        // 3, so just the product is checked.
        EXPECT_EQ(std::stoi(dialog.StringGrid->Cell(3, 4)) * std::stoi(dialog.StringGrid->Cell(4, 4)), 6);
        // The guess leaves no field to be filled in, so the game can be confirmed as it is.
        EXPECT_TRUE(dialog.OKBtn->isEnabled());
        dialog.OKBtn->click();
    });
    ASSERT_EQ(GameCount, 4);
    EXPECT_EQ(GameTable[3].TileSize, 16);
}

}  // namespace
}  // namespace tesselvar::test
