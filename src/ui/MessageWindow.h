// The plain modal message window and the stop-icon error box.
#pragma once

#include "ui/UiServices.h"

#include <QFont>
#include <QStringList>

#include <string>

class QWidget;

namespace tesselvar {

// The lines of text as shown in at most maxWidth pixels of font: broken at each line
// break (CR LF, CR or LF), between words, and inside a word too wide for one line.
QStringList WrapMessageLines(const QString& text, const QFont& font, int maxWidth);

// Caption the application title, no icon, the text word-wrapped at no more than half
// the screen's width, one OK answering Enter and Esc, centred on the screen.
void ShowMessageWindow(QWidget* owner, const std::string& text);

// Caption the application title, the question icon, Yes and No with No the default
// (Enter and Esc answer No, Y and N choose), centred on the screen; true for Yes.
bool AskQuestion(QWidget* owner, const std::string& question);

// The question before a save whose painted cells share tiles: "New Tiles" (the
// default, Enter), "Change Shared Tiles", "Cancel" (Esc, and closing the box).
SaveChoice AskNewTiles(QWidget* owner, const std::string& question);

// The message window of a save report: its text can be selected and copied, and when
// csv is not empty a "Save as CSV..." button writes it to a file the user picks.
void ShowReportWindow(QWidget* owner, const std::string& text, const std::string& csv);

// Caption the application title, the stop icon, one OK, the text as given.
void ShowErrorBox(QWidget* owner, const std::string& text);

}  // namespace tesselvar
