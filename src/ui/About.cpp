/*
 * Builds and runs the About dialog at a fixed size, with positions set by hand instead of a
 * layout. The constructor makes the widgets once and enters the dialog in the global AboutBox;
 * each showing fits the caption labels again, centres the window and gives OK the focus. OK ends
 * the dialog with mrOk and the close box goes through reject() to mrCancel, while Esc is swallowed
 * before QDialog handles it.
 */
#include "ui/About.h"

#include "ui/LabelText.h"

#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

namespace tesselvar {

TAboutBox* AboutBox = nullptr;

namespace {

// In pixels, without the window frame. The positions in the constructor belong to this size: the
// OK button, 75 wide, stands at (298 - 75) / 2 = 111, rounded down.
constexpr int ClientWidth = 298, ClientHeight = 213;

// The sixteen colours of the classic display palette.
constexpr QRgb SixteenColors[16] = {
    0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
    0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF,
};

template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QLabel* NewLabel(QWidget* parent, const char* name, int left, int top, const QString& text)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QLabel* NewWrappedLabel(QWidget* parent, const char* name, const QRect& bounds, const QString& text)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(bounds);
    return label;
}

}  // namespace

QImage TAboutBox::ProgramIconImage()
{
    // Four tiles of a map in a frame, two of them swapped: the program's subject.
    QImage icon(32, 32, QImage::Format_Indexed8);
    // setPixel on an indexed image takes an index into this table and refuses one outside it, so
    // the table is set first.
    icon.setColorTable(QList<QRgb>(std::begin(SixteenColors), std::end(SixteenColors)));
    enum : uint { Black = 0, DarkGreen = 2, Grey = 8, Yellow = 11, Blue = 12, Cyan = 14, White = 15 };
    icon.fill(White);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // The tests run from the outside in: a frame two pixels wide, a cross two pixels wide
            // at 15 and 16, then the four tiles. Each tile spans 2 to 14 or 17 to 29, so 13 pixels
            // a side.
            uint index = White;
            if (x < 2 || y < 2 || x > 29 || y > 29)
                index = Black;
            else if (x == 15 || x == 16 || y == 15 || y == 16)
                index = Grey;
            else if (x < 15)
                index = y < 15 ? DarkGreen : Blue;
            else
                index = y < 15 ? Cyan : Yellow;
            icon.setPixel(x, y, index);
        }
    }
    return icon;
}

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    AboutBox = this;
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Set before the children are made: they inherit this font, and NewLabel measures its text
    // with it.
    setFont(DefaultInterfaceFont());
    setFixedSize(ClientWidth, ClientHeight);
    setSizeGripEnabled(false);

    Panel1 = Named(new QFrame(this), "Panel1");
    Panel1->setGeometry(8, 8, 281, 161);
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken);  // lowered outside, raised inside
    Panel1->setLineWidth(1);
    Panel1->setMidLineWidth(0);
    Panel1->setFocusPolicy(Qt::NoFocus);

    ProgramIcon = Named(new QLabel(Panel1), "ProgramIcon");
    ProgramIcon->setGeometry(200, 8, 65, 57);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(QPixmap::fromImage(ProgramIconImage()));
    ProgramIcon->hide();

    ProductName = NewLabel(Panel1, "ProductName", 8, 8, QStringLiteral("Product Name"));
    QFont large = DefaultInterfaceFont(12);
    large.setBold(true);
    ProductName->setFont(large);
    // NewLabel fitted the label to the inherited font, so it is measured again with the large one.
    ProductName->adjustSize();
    Version = NewLabel(Panel1, "Version", 8, 32, QStringLiteral("Version"));
    Copyright = NewLabel(Panel1, "Copyright", 8, 56, QStringLiteral("Copyright (C) 2026 the Tesselvar developers"));
    Comments = NewWrappedLabel(Panel1, "Comments", QRect(8, 128, 263, 26),
                               QStringLiteral("Please send comments, fault reports and suggestions to the project's "
                                              "issue tracker."));

    OKButton = Named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    OKButton->setGeometry(111, 180, 75, 25);
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    connect(OKButton, &QPushButton::clicked, this, [this] { done(mrOk); });

    Description = NewWrappedLabel(Panel1, "Description", QRect(8, 80, 265, 39),
                                  QStringLiteral("Tool for converting the tiles.bmp file to/from a map image. "
                                                 "Supports the games Victoria and Crusader Kings."));

    for (QLabel* label : {ProgramIcon, ProductName, Version, Copyright, Comments, Description})
        label->setFocusPolicy(Qt::NoFocus);
    setTabOrder(Panel1, OKButton);
    OKButton->setFocus();
}

TAboutBox::~TAboutBox()
{
    // A box made later has taken the pointer over; destroying an older one must leave it.
    if (AboutBox == this)
        AboutBox = nullptr;
}

// QDialog calls this when the visible window is closed. The result is 2, not QDialog::Rejected,
// which is 0, so compare it with mrCancel.
void TAboutBox::reject() { done(mrCancel); }

void TAboutBox::showEvent(QShowEvent* event)
{
    // The labels that fit their text follow the captions set since the last showing.
    for (QLabel* label : {ProductName, Version, Copyright})
        label->adjustSize();
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        const QSize outer = frameGeometry().size();
        // Centred by the outer size, title bar included, on the whole screen: on a screen 1920
        // wide at left 0, a frame 300 wide goes to (1920 - 300) / 2 = 810.
        move(area.left() + (area.width() - outer.width()) / 2, area.top() + (area.height() - outer.height()) / 2);
    }
    OKButton->setFocus();
    QDialog::showEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event)
{
    // No cancel button: Esc does nothing.
    if (event->matches(QKeySequence::Cancel) || event->key() == Qt::Key_Escape) {
        // QDialog::keyPressEvent would answer Esc with reject(), so the key must not reach it;
        // Enter still does, and presses the default button.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace tesselvar
