/*
 * Runs the dialog in which the user edits the table of game profiles. The grid is the working
 * copy: field editors and buttons write to its cells, and RowGame reads profiles back from them.
 * Edits lead to Check, which renews problems_, the reasons beside the fields and the state of OK.
 * SetGames fills the grid and remembers the loaded texts, so that values left as they were raise
 * no complaint. Games and Origins give the result in row order, the latter linking each row to the
 * loaded profile it came from.
 */
#include "ui/Settings.h"

#include "platform/AsciiCase.h"
#include "profiles/PathText.h"
#include "profiles/ProfileGuess.h"
#include "profiles/SettingsValues.h"
#include "ui/LabelText.h"
#include "ui/Main.h"
#include "ui/UiServices.h"
#include "ui/UserPreferences.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tesselvar {

// Points at the dialog constructed last, and is null once that one is destroyed.
TSettingsFrm* SettingsFrm = nullptr;

namespace {

constexpr int StartWidth = 940, StartHeight = 560;
const QString PlaceKey = QStringLiteral("SettingsWindow");
constexpr int FontHeight = 11;

// The order matters: SetGames stores a row's loaded texts in this order, and Checked finds them by
// Col, so it must follow the values of the enum. It also sets the tab order of the fields.
constexpr std::array<ProfileField, ProfileFieldCount> Fields = {
    ProfileField::Name,        ProfileField::Path,       ProfileField::TileSize,
    ProfileField::MapWidth,    ProfileField::MapHeight,  ProfileField::TilesWidth,
    ProfileField::TilesHeight, ProfileField::IndexTable, ProfileField::IndexSize};

// One number serves as grid column, line of the editor layout and index into FieldEdits and
// FieldReasons. The button handlers write 0 for the name and 1 for the path directly, so those two
// values must not move.
int Col(ProfileField field) { return static_cast<int>(field); }

// The grid's header of a field: the settings key, "Game" for the name.
const char* Header(ProfileField field) { return field == ProfileField::Name ? "Game" : FieldName(field); }

// The caption of a field's editor.
const char* Caption(ProfileField field)
{
    switch (field) {
    case ProfileField::Name: return "&Name:";
    case ProfileField::Path: return "&Folder:";
    case ProfileField::TileSize: return "&Tile size (pixels):";
    case ProfileField::MapWidth: return "&Map width (tiles):";
    case ProfileField::MapHeight: return "Map &height (tiles):";
    case ProfileField::TilesWidth: return "Tileset &width (tiles):";
    case ProfileField::TilesHeight: return "Tileset h&eight (tiles):";
    case ProfileField::IndexTable: return "&Index table (map/index.tbl)";
    case ProfileField::IndexSize: return "Index &entry size (bytes):";
    }
    return "";
}

// These are the texts in the index table's column. Reading back compares with No alone, so any
// other text counts as yes.
const char* const Yes = "yes";
const char* const No = "no";

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumWidth(75);
    return button;
}

// A name no other row bears: base, else base with " 2", " 3"...
std::string UniqueName(const std::vector<TGameInfo>& games, const std::string& base)
{
    // Names that differ only in the case of ASCII letters count as the same.
    const auto taken = [&](const std::string& name) {
        for (const TGameInfo& game : games)
            if (AsciiEqualNoCase(game.Name, name))
                return true;
        return false;
    };
    std::string name = base.substr(0, MaxNameLength);
    for (int n = 2; taken(name); ++n) {
        const std::string suffix = " " + std::to_string(n);
        // The base is cut, not the number, so the name stays within MaxNameLength. With "New game"
        // and "new game 2" in the table, the base "New game" is tried, then " 2", and " 3" is
        // returned.
        name = base.substr(0, MaxNameLength - suffix.size()) + suffix;
    }
    return name;
}

}  // namespace

// The widgets are children of the dialog and are deleted with it. The services are kept by pointer
// and must outlive it.
TSettingsFrm::TSettingsFrm(UiServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      services_(&services)
{
    SettingsFrm = this;
    setObjectName(QStringLiteral("SettingsFrm"));
    setWindowTitle(QStringLiteral(" Settings"));
    QFont font = DefaultInterfaceFont();
    font.setPixelSize(FontHeight);
    setFont(font);
    setSizeGripEnabled(true);

    StringGrid = new TStringGrid(ProfileFieldCount, this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    // The style draws no mark on a focused grid; a frame in the selection colour shows it.
    StringGrid->setStyleSheet(QStringLiteral("QTableWidget:focus { border: 2px solid palette(highlight); }"));
    // Row 0 of the grid is the header, so the profiles start at row 1 throughout this class.
    for (const ProfileField field : Fields)
        StringGrid->SetCell(Col(field), 0, Header(field));
    PathBtn = NewButton(this, "PathBtn", "Set path...");
    GuessBtn = NewButton(this, "GuessBtn", "Guess from files...");
    AddBtn = NewButton(this, "AddBtn", "&Add");
    DuplicateBtn = NewButton(this, "DuplicateBtn", "&Duplicate");
    RemoveBtn = NewButton(this, "RemoveBtn", "&Remove...");
    OKBtn = NewButton(this, "OKBtn", "OK");
    CancelBtn = NewButton(this, "CancelBtn", "Cancel");
    OKBtn->setDefault(true);

    auto* side = new QVBoxLayout;
    for (QPushButton* button : {PathBtn, GuessBtn, AddBtn, DuplicateBtn, RemoveBtn})
        side->addWidget(button);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(StringGrid, 1);
    top->addLayout(side);

    auto* editor = new QGridLayout;
    editor->setColumnStretch(1, 1);
    editor->setColumnStretch(2, 1);
    std::vector<QWidget*> inputs;
    for (const ProfileField field : Fields) {
        const int line = Col(field);
        QWidget* input = nullptr;
        if (field == ProfileField::IndexTable) {
            IndexTableBox = new QCheckBox(QString::fromLatin1(Caption(field)), this);
            IndexTableBox->setObjectName(QStringLiteral("IndexTableBox"));
            editor->addWidget(IndexTableBox, line, 1);
            // Unlike textEdited below, toggled also fires when the code sets the box. FieldEdited
            // therefore checks showing_, or displaying a row would count as editing it.
            connect(IndexTableBox, &QCheckBox::toggled, this,
                    [this](bool on) { FieldEdited(ProfileField::IndexTable, on ? Yes : No); });
            input = IndexTableBox;
        } else {
            auto* edit = new QLineEdit(this);
            edit->setObjectName(QString::fromLatin1(FieldName(field)) + QStringLiteral("Edit"));
            auto* label = new QLabel(QString::fromLatin1(Caption(field)), this);
            label->setBuddy(edit);
            editor->addWidget(label, line, 0);
            editor->addWidget(edit, line, 1);
            connect(edit, &QLineEdit::textEdited, this,
                    [this, field](const QString& text) { FieldEdited(field, text.toStdString()); });
            // The index table has a check box and no line edit, which is why ShowRow tests the
            // pointer before using it.
            FieldEdits[static_cast<std::size_t>(line)] = edit;
            input = edit;
        }
        auto* reason = new QLabel(this);
        reason->setObjectName(QString::fromLatin1(FieldName(field)) + QStringLiteral("Reason"));
        reason->setStyleSheet(QStringLiteral("color: #b00000"));
        editor->addWidget(reason, line, 2);
        FieldReasons[static_cast<std::size_t>(line)] = reason;
        inputs.push_back(input);
    }

    ProblemLabel = new QLabel(this);
    ProblemLabel->setObjectName(QStringLiteral("ProblemLabel"));
    ProblemLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(ProblemLabel, 1);
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);

    FileLabel = new QLabel(this);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    // A path may hold characters that Qt would otherwise take for markup.
    FileLabel->setTextFormat(Qt::PlainText);
    FileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(editor);
    layout->addWidget(FileLabel);
    layout->addLayout(bottom);
    resize(StartWidth, StartHeight);
    // ShowModal restores the place under the same key.
    SaveWindowPlaceOnHide(this, PlaceKey);

    // OK, Cancel, the grid, the fields of the selected game, the game buttons; "Set path..." last.
    std::vector<QWidget*> order{OKBtn, CancelBtn, StringGrid};
    order.insert(order.end(), inputs.begin(), inputs.end());
    order.insert(order.end(), {AddBtn, DuplicateBtn, RemoveBtn, GuessBtn, PathBtn});
    for (std::size_t i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    OKBtn->setFocus();

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Makes a click handler that goes through the main form's RunGuarded when there is a main form
    // and calls the method directly when there is none. MainForm is looked up at each click, not
    // while connecting.
    const auto guarded = [this](void (TSettingsFrm::*handler)()) {
        return [this, handler] {
            if (MainForm)
                MainForm->RunGuarded([this, handler] { (this->*handler)(); });
            else
                (this->*handler)();
        };
    };
    connect(PathBtn, &QPushButton::clicked, this, guarded(&TSettingsFrm::PathBtnClick));
    connect(GuessBtn, &QPushButton::clicked, this, guarded(&TSettingsFrm::GuessBtnClick));
    connect(AddBtn, &QPushButton::clicked, this, guarded(&TSettingsFrm::AddBtnClick));
    connect(DuplicateBtn, &QPushButton::clicked, this, guarded(&TSettingsFrm::DuplicateBtnClick));
    connect(RemoveBtn, &QPushButton::clicked, this, guarded(&TSettingsFrm::RemoveBtnClick));
    // Qt counts rows without the header, the grid's own methods with it, hence the + 1. When no
    // cell is current Qt passes -1, and ShowRow(0) empties and disables the fields.
    connect(StringGrid, &QTableWidget::currentCellChanged, this, [this](int row) { ShowRow(row + 1); });
}

TSettingsFrm::~TSettingsFrm()
{
    // A dialog constructed later may have taken over the pointer, and that one must stay
    // reachable.
    if (SettingsFrm == this)
        SettingsFrm = nullptr;
}

// Replaces the whole table. Each row is tagged with its index in games, which is also its index in
// loadedCells_; Checked and Origins rely on that tag.
void TSettingsFrm::SetGames(const std::vector<TGameInfo>& games)
{
    loadedCells_.clear();
    StringGrid->SetRowCount(static_cast<int>(games.size()) + 1);
    for (std::size_t i = 0; i < games.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        PutGame(row, games[i]);
        StringGrid->SetRowTag(row, static_cast<int>(i));
        std::vector<std::string> cells;
        // The texts are read back from the grid, so Checked later compares like with like,
        // whatever form the numbers were written in.
        for (const ProfileField field : Fields)
            cells.push_back(StringGrid->Cell(Col(field), row));
        loadedCells_.push_back(std::move(cells));
    }
    StringGrid->FitColumns();
    ShowRow(StringGrid->Row());
    // ShowRow checks only when problems_ already fits the number of rows, so a table of another
    // size needs this call.
    Check();
}

// Writes the cells only. The row's tag, the column widths, the field editors and the check are
// left to the caller.
void TSettingsFrm::PutGame(int row, const TGameInfo& game)
{
    TStringGrid& grid = *StringGrid;
    grid.SetCell(Col(ProfileField::Name), row, game.Name);
    grid.SetCell(Col(ProfileField::Path), row, game.Path);
    grid.SetCell(Col(ProfileField::TileSize), row, SettingsIntegerText(game.TileSize));
    grid.SetCell(Col(ProfileField::MapWidth), row, SettingsIntegerText(game.MapWidth));
    grid.SetCell(Col(ProfileField::MapHeight), row, SettingsIntegerText(game.MapHeight));
    grid.SetCell(Col(ProfileField::TilesWidth), row, SettingsIntegerText(game.TilesWidth));
    grid.SetCell(Col(ProfileField::TilesHeight), row, SettingsIntegerText(game.TilesHeight));
    grid.SetCell(Col(ProfileField::IndexTable), row, game.IndexTable ? Yes : No);
    grid.SetCell(Col(ProfileField::IndexSize), row, SettingsIntegerText(game.IndexSize));
}

// Reads one row as typed. A number that cannot be read still gets the Value that ReadTypedInteger
// returns, and its reason is added to unreadable; with a null pointer the reasons are dropped.
TGameInfo TSettingsFrm::RowGame(int row, std::vector<FieldProblem>* unreadable) const
{
    TGameInfo game;
    game.Name = StringGrid->Cell(Col(ProfileField::Name), row);
    game.Path = StringGrid->Cell(Col(ProfileField::Path), row);
    game.IndexTable = StringGrid->Cell(Col(ProfileField::IndexTable), row) != No;
    const auto number = [&](ProfileField field, std::int32_t& value) {
        const TypedInteger typed = ReadTypedInteger(StringGrid->Cell(Col(field), row));
        value = typed.Value;
        if (!typed.Reason.empty() && unreadable)
            unreadable->push_back({field, typed.Reason});
    };
    number(ProfileField::TileSize, game.TileSize);
    number(ProfileField::MapWidth, game.MapWidth);
    number(ProfileField::MapHeight, game.MapHeight);
    number(ProfileField::TilesWidth, game.TilesWidth);
    number(ProfileField::TilesHeight, game.TilesHeight);
    number(ProfileField::IndexSize, game.IndexSize);
    return game;
}

// The path goes through PathFromText here and not in RowGame, so Check and DuplicateBtnClick work
// with the path as it was typed.
std::vector<TGameInfo> TSettingsFrm::Games() const
{
    std::vector<TGameInfo> games;
    for (int row = 1; row < StringGrid->RowCount(); ++row) {
        games.push_back(RowGame(row, nullptr));
        games.back().Path = PathFromText(games.back().Path);
    }
    return games;
}

// Runs parallel to Games: the index of the profile in the list given to SetGames, or -1 for a row
// added here. Two loaded games and one added give 0, 1, -1.
std::vector<std::int32_t> TSettingsFrm::Origins() const
{
    std::vector<std::int32_t> origins;
    for (int row = 1; row < StringGrid->RowCount(); ++row)
        origins.push_back(StringGrid->RowTag(row));
    return origins;
}

// Tells whether a problem in this cell counts. A loaded cell counts only while its text differs
// from the loaded one: 5 changed to 7 is checked, and typed back to 5 it is not. This lets the
// user confirm the dialog without first repairing old values.
bool TSettingsFrm::Checked(int row, ProfileField field) const
{
    const int origin = StringGrid->RowTag(row);
    if (origin < 0 || static_cast<std::size_t>(origin) >= loadedCells_.size())
        return true;  // added here: every value is the modder's
    return StringGrid->Cell(Col(field), row) !=
           loadedCells_[static_cast<std::size_t>(origin)][static_cast<std::size_t>(Col(field))];
}

// Rebuilds problems_ for the whole table from two sources: numbers that cannot be read, and what
// TableProblems finds in all rows together. One edit can thus change the verdict on another row.
void TSettingsFrm::Check()
{
    const int rows = StringGrid->RowCount() - 1;
    std::vector<TGameInfo> games;
    std::vector<std::vector<FieldProblem>> unreadable(static_cast<std::size_t>(rows));
    for (int row = 1; row <= rows; ++row)
        games.push_back(RowGame(row, &unreadable[static_cast<std::size_t>(row - 1)]));
    const std::vector<std::vector<FieldProblem>> found = TableProblems(games);
    problems_.assign(static_cast<std::size_t>(rows), {});
    std::string first;
    for (int row = 1; row <= rows; ++row) {
        const std::size_t i = static_cast<std::size_t>(row - 1);
        std::vector<FieldProblem> problems = unreadable[i];
        for (const FieldProblem& problem : found[i]) {
            // A field that already has a problem takes no second one. An unreadable number keeps
            // that reason, since TableProblems judged only the Value left by the failed reading.
            const bool numberUnread = std::any_of(problems.begin(), problems.end(),
                                                  [&](const FieldProblem& p) { return p.Field == problem.Field; });
            if (!numberUnread)
                problems.push_back(problem);
        }
        std::erase_if(problems, [&](const FieldProblem& p) { return !Checked(row, p.Field); });
        // Problems of the selected row stand beside its fields, so the label at the bottom names
        // the first one in another row, which would otherwise stay out of sight while OK is
        // disabled.
        if (first.empty() && !problems.empty() && row != StringGrid->Row())
            first = "\"" + games[i].Name + "\", " + FieldName(problems.front().Field) + ": " + problems.front().Reason;
        problems_[i] = std::move(problems);
    }
    const int current = StringGrid->Row();
    for (const ProfileField field : Fields)
        FieldReasons[static_cast<std::size_t>(Col(field))]->setText(QString::fromStdString(Reason(current, field)));
    ProblemLabel->setText(QString::fromStdString(first));
    // This holds for an empty table too, so removing every game can be confirmed.
    const bool right = std::all_of(problems_.begin(), problems_.end(), [](const auto& p) { return p.empty(); });
    OKBtn->setEnabled(right);
}

std::string TSettingsFrm::Reason(int row, ProfileField field) const
{
    // Row 0, no selection and a row not checked yet all give an empty text.
    if (row < 1 || static_cast<std::size_t>(row) > problems_.size())
        return {};
    std::string reason;
    for (const FieldProblem& problem : problems_[static_cast<std::size_t>(row - 1)])
        if (problem.Field == field)
            reason += (reason.empty() ? "" : "; ") + problem.Reason;
    return reason;
}

// Copies a row into the field editors. A row outside the profiles empties and disables them, along
// with the buttons that need a selected game; Add stays usable.
void TSettingsFrm::ShowRow(int row)
{
    // Keeps FieldEdited from writing back while the check box is being set.
    showing_ = true;
    const bool any = row >= 1 && row < StringGrid->RowCount();
    for (const ProfileField field : Fields) {
        const std::string cell = any ? StringGrid->Cell(Col(field), row) : std::string();
        if (QLineEdit* edit = FieldEdits[static_cast<std::size_t>(Col(field))]) {
            edit->setText(QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())));
            edit->setEnabled(any);
        }
    }
    IndexTableBox->setChecked(any && StringGrid->Cell(Col(ProfileField::IndexTable), row) != No);
    IndexTableBox->setEnabled(any);
    for (QPushButton* button : {PathBtn, GuessBtn, DuplicateBtn, RemoveBtn})
        button->setEnabled(any);
    showing_ = false;
    // After a mere change of selection the sizes match, and the reasons must be renewed for the
    // new row. While AddRow or RemoveBtnClick is changing the rows, problems_ has been cleared,
    // and they call Check themselves once the table is complete.
    if (problems_.size() == static_cast<std::size_t>(StringGrid->RowCount() - 1))
        Check();
}

// Writes the text to the selected row as typed, even when it is wrong; Check then gives the reason
// and disables OK.
void TSettingsFrm::FieldEdited(ProfileField field, const std::string& text)
{
    const int row = StringGrid->Row();
    if (showing_ || row < 1)
        return;
    StringGrid->SetCell(Col(field), row, text);
    StringGrid->FitColumns();
    Check();
}

void TSettingsFrm::PathBtnClick()
{
    const int row = StringGrid->Row();
    if (row < 1)
        return;  // no profile
    if (std::optional<std::string> folder = services_->SelectDirectory(this, StringGrid->Cell(1, row))) {
        StringGrid->SetCell(1, row, *folder);
        StringGrid->FitColumns();
        // Brings the new path into its editor and, as the number of rows is unchanged, also runs
        // the check.
        ShowRow(row);
    }
}

// Appends a profile and selects it. With a header and two games RowCount is 3, so the new one
// becomes row 3.
int TSettingsFrm::AddRow(const TGameInfo& game)
{
    const int row = StringGrid->RowCount();
    StringGrid->InsertRow(row);
    PutGame(row, game);
    // The tag has to be set before SetRow and Check: -1 makes Checked count every field of the
    // row.
    StringGrid->SetRowTag(row, -1);
    problems_.clear();  // the rows changed: checked again below
    StringGrid->SetRow(row);
    StringGrid->FitColumns();
    ShowRow(row);
    Check();
    FieldEdits[static_cast<std::size_t>(Col(ProfileField::Name))]->setFocus();
    // With the name selected, typing replaces the suggested one.
    FieldEdits[static_cast<std::size_t>(Col(ProfileField::Name))]->selectAll();
    return row;
}

void TSettingsFrm::AddBtnClick()
{
    TGameInfo game;
    game.Name = UniqueName(Games(), "New game");
    game.TileSize = 32;
    game.MapWidth = game.MapHeight = game.TilesWidth = game.TilesHeight = 0;  // to be filled in
    AddRow(game);
}

void TSettingsFrm::DuplicateBtnClick()
{
    const int row = StringGrid->Row();
    if (row < 1)
        return;
    // The copy is built from the values read, not from the typed texts, so a number that could not
    // be read arrives as the Value it was given. Copying "A" twice gives "A copy" and "A copy 2".
    TGameInfo game = RowGame(row, nullptr);
    game.Name = UniqueName(Games(), game.Name + " copy");
    AddRow(game);
}

void TSettingsFrm::RemoveBtnClick()
{
    const int row = StringGrid->Row();
    if (row < 1)
        return;
    const std::string name = StringGrid->Cell(0, row);
    if (!services_->Ask(this, "Remove the game \"" + name +
                                  "\" from the settings?\r\n\r\n"
                                  "Its line and section leave the settings file when Tesselvar closes."))
        return;
    // loadedCells_ keeps the entry of the removed game, because the tags of the other rows are
    // indexes into it.
    StringGrid->RemoveRow(row);
    problems_.clear();
    // The game that moved up into the gap is selected, or the last one if there is none: with
    // three games, removing row 3 leaves a RowCount of 3 and selects row 2. Without any games
    // left, ShowRow disables the fields.
    if (StringGrid->RowCount() > 1)
        StringGrid->SetRow(std::min(row, StringGrid->RowCount() - 1));
    StringGrid->FitColumns();
    ShowRow(StringGrid->Row());
    Check();
}

// Nothing in the table changes until a guess is chosen; cancelling either dialog or finding no
// guesses leaves the row as it was.
void TSettingsFrm::GuessBtnClick()
{
    const int row = StringGrid->Row();
    if (row < 1)
        return;
    const std::optional<std::string> folder = services_->SelectDirectory(this, StringGrid->Cell(1, row));
    if (!folder)
        return;
    const std::vector<ProfileGuess> guesses = GuessProfiles(*folder);
    if (guesses.empty()) {
        services_->ShowMessage(this, "No tileset (a .bmp file) was found in " + *folder + ".");
        return;
    }
    std::vector<std::string> offered;
    for (const ProfileGuess& guess : guesses)
        offered.push_back(GuessText(guess));
    const std::optional<int> chosen = services_->Choose(
        this, "Guess from files", "Values that fit the files in " + *folder + ", likeliest first:", offered);
    if (!chosen || *chosen < 0 || static_cast<std::size_t>(*chosen) >= guesses.size())
        return;
    TGameInfo game = guesses[static_cast<std::size_t>(*chosen)].Game;
    // A guess supplies the sizes and the index table settings, while the name stays the row's own
    // and the path is the folder just picked. The row also keeps its tag, so its new values are
    // still compared with the loaded ones.
    game.Name = StringGrid->Cell(0, row);
    game.Path = *folder;
    PutGame(row, game);
    StringGrid->FitColumns();
    ShowRow(row);
    Check();
}

void TSettingsFrm::SetSettingsFile(const std::string& fileName)
{
    FileLabel->setText(QStringLiteral("Settings file: ") + QString::fromStdString(fileName));
}

// Returns the result of exec: QDialog::Accepted after OK, QDialog::Rejected after Cancel or
// closing.
int TSettingsFrm::ShowModal()
{
    // Where the user last left it, else centred on the screen.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!RestoreWindowPlace(this, PlaceKey) && screen) {
        // The frame is used because move places the window by its outer corner, title bar
        // included. moveCenter shifts only this copy of the rectangle.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    return exec();
}

}  // namespace tesselvar
