// Long work in the main window: from its first step to its last the window repaints,
// the progress bar moves, and Esc, the Cancel button or closing the window stop it;
// every other command waits. A stopped command leaves the shown map and every file
// as they were, as a failed one does.
#include "ui/Main.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

namespace tesselvar {

TMainForm::Work::Work(TMainForm& form) : form_(form)
{
    form_.working_ = true;
    form_.cancelRequested_ = false;
    // The marks' own work waits: one piece of work at a time holds the progress bar.
    form_.restartMarks_ = form_.MarksRunning();
    form_.StopMarks();
    form_.MainMenu1->setEnabled(false);
    form_.zoomGroup_->setEnabled(false);
    form_.CancelButton->show();
    form_.ProgressBar->SetPump([this] { form_.Pump(); });
    // The window paints itself where the closed dialog was before the work starts.
    QApplication::processEvents();
}

TMainForm::Work::~Work()
{
    form_.ProgressBar->SetPump({});
    form_.CancelButton->hide();
    form_.MainMenu1->setEnabled(true);
    form_.working_ = false;
    form_.cancelRequested_ = false;
    form_.UpdateCommands();
    if (form_.restartMarks_) {
        form_.restartMarks_ = false;
        form_.RefreshMarks();
    }
}

void TMainForm::Pump()
{
    QApplication::processEvents();
    if (cancelRequested_)
        throw Cancelled();
}

void TMainForm::ReportCancelled() noexcept
{
    try {
        ProgressBar->SetPosition(0);
        statusBar()->showMessage(QStringLiteral("Cancelled: the shown map and the files are as they were."));
    } catch (...) {
        // Nothing more can be shown.
    }
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    if (working_) {
        // The work stops first; the window stays.
        cancelRequested_ = true;
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

}  // namespace tesselvar
