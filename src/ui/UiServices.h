// The steps of the window that wait for the user: the file and folder dialogs,
// the message window and the default error report. Tests put their own in place.
#pragma once

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tesselvar {

// The answers to the question before a Save As Tileset whose painted cells share tiles.
enum class SaveChoice { NewTiles, ChangeSharedTiles, Cancel };

class UiServices {
public:
    virtual ~UiServices() = default;

    // The open and save dialogs, opening with lastFileName; the chosen file, or nothing on Cancel.
    virtual std::optional<std::string> OpenFileName(QWidget* owner, const std::string& lastFileName) = 0;
    virtual std::optional<std::string> SaveFileName(QWidget* owner, const std::string& lastFileName) = 0;

    // The folder selection dialog, opening at startFolder; the chosen folder, or nothing on Cancel.
    virtual std::optional<std::string> SelectDirectory(QWidget* owner, const std::string& startFolder) = 0;

    // The plain message window: the text exactly as given, one OK.
    virtual void ShowMessage(QWidget* owner, const std::string& text) = 0;

    // The default error report for an error with this message (the full stop is added here).
    virtual void ShowErrorReport(QWidget* owner, const std::string& message) = 0;

    // What a save could not keep as painted: the text, selectable, with OK and a button
    // that saves csv (nothing when empty) to a file the user picks.
    virtual void ShowSaveReport(QWidget* owner, const std::string& text, const std::string& csv) = 0;

    // A question before a file of another kind is destroyed: Yes and No, No the default
    // (Enter and Esc answer No). True for Yes.
    virtual bool Ask(QWidget* owner, const std::string& question) = 0;

    // The question before a save whose painted cells share tiles with other cells:
    // "New Tiles" (the default), "Change Shared Tiles", "Cancel" (also Esc).
    virtual SaveChoice AskSaveChoice(QWidget* owner, const std::string& question) = 0;

    // A list to choose one line from, the first selected, with OK and Cancel: the chosen
    // line's place, or nothing on Cancel.
    virtual std::optional<int> Choose(QWidget* owner, const std::string& title, const std::string& label,
                                      const std::vector<std::string>& lines) = 0;
};

// The real dialogs and boxes.
class QtUiServices : public UiServices {
public:
    std::optional<std::string> OpenFileName(QWidget* owner, const std::string& lastFileName) override;
    std::optional<std::string> SaveFileName(QWidget* owner, const std::string& lastFileName) override;
    std::optional<std::string> SelectDirectory(QWidget* owner, const std::string& startFolder) override;
    void ShowMessage(QWidget* owner, const std::string& text) override;
    void ShowErrorReport(QWidget* owner, const std::string& message) override;
    bool Ask(QWidget* owner, const std::string& question) override;
    SaveChoice AskSaveChoice(QWidget* owner, const std::string& question) override;
    std::optional<int> Choose(QWidget* owner, const std::string& title, const std::string& label,
                              const std::vector<std::string>& lines) override;
    void ShowSaveReport(QWidget* owner, const std::string& text, const std::string& csv) override;
};

// The application title: the caption of every message and error box.
std::string ApplicationTitle();
void SetApplicationTitle(const std::string& title);

}  // namespace tesselvar
