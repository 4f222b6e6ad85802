#include "ui/About.h"
#include "ui/Main.h"

#include "platform/Version.h"

#include <QLabel>

namespace tesselvar {

void TMainForm::AboutClick()
{
    if (!AboutBox)
        new TAboutBox(this);  // start-up makes it; a window made without it gets its own
    AboutBox->Version->setText(QStringLiteral("Version ") + QString::fromLatin1(ProgramVersion));
    AboutBox->ProductName->setText(QStringLiteral("Tesselvar"));
    AboutBox->exec();
}

}  // namespace tesselvar
