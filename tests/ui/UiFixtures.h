// Shared pieces of the window tests: one QApplication, a replacement for the dialogs
// and boxes that records what the window asked, and small generated BMP files.
#pragma once

#include "ui/UiServices.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tesselvar::test {

// The application object all window tests share (created on first use, offscreen).
void EnsureApplication();

struct Shown {
    std::string text;
    bool busyCursor = false;  // the wait cursor was up while it was shown
};

class FakeServices : public UiServices {
public:
    std::deque<std::optional<std::string>> openAnswers, saveAnswers, folderAnswers;
    std::vector<std::string> openAsked, saveAsked;  // the names each dialog opened with
    std::vector<Shown> messages, errors;            // errors hold the report text
    std::deque<bool> answers;                       // to the questions; none left: No, the default
    std::vector<std::string> questions;
    std::vector<std::string> reportCsv;            // a save report's text goes to messages, its CSV here
    std::deque<std::optional<int>> choiceAnswers;  // none left: Cancel
    std::vector<std::vector<std::string>> choicesOffered;
    std::deque<SaveChoice> saveChoices;  // to the New Tiles question; none left: Change Shared Tiles
    std::vector<std::string> saveQuestions;

    std::optional<std::string> OpenFileName(QWidget*, const std::string& lastFileName) override;
    std::optional<std::string> SaveFileName(QWidget*, const std::string& lastFileName) override;
    std::optional<std::string> SelectDirectory(QWidget*, const std::string& startFolder) override;
    void ShowMessage(QWidget*, const std::string& text) override;
    void ShowErrorReport(QWidget*, const std::string& message) override;
    bool Ask(QWidget*, const std::string& question) override;
    SaveChoice AskSaveChoice(QWidget*, const std::string& question) override;
    std::optional<int> Choose(QWidget*, const std::string& title, const std::string& label,
                              const std::vector<std::string>& lines) override;
    void ShowSaveReport(QWidget*, const std::string& text, const std::string& csv) override;
};

bool BusyCursorShown();

// An uncompressed BMP file: 24 bits with each pixel given as 0xRRGGBB, or 8 bits
// with each pixel a table index into the 256 colours of TableColor.
void WriteBmp(const std::string& fileName, int width, int height, int bitsPerPixel,
              const std::function<std::uint32_t(int x, int y)>& pixel);

// The colour (0xRRGGBB) of entry i of the 8-bit fixtures' table.
std::uint32_t TableColor(int i);

}  // namespace tesselvar::test
