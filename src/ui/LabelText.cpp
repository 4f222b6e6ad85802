/*
 * Draws a caption with Qt into an off-screen image and reduces it to a TextImage of pure black and
 * white pixels.
 */
#include "ui/LabelText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace tesselvar {

namespace {

constexpr std::uint32_t Black = 0xFF000000u;
constexpr std::uint32_t White = 0xFFFFFFFFu;

}  // namespace

QFont DefaultInterfaceFont(int pointSize)
{
    static const QString family = QStringLiteral("MS Sans Serif");
    QFont font = QFontDatabase::hasFamily(family) ? QFont(family) : QApplication::font();
    font.setPointSize(pointSize);
    return font;
}

TextImage RenderLabelText(const std::string& text)
{
    QFont font = DefaultInterfaceFont();
    font.setStyleStrategy(QFont::NoAntialias);
    const QString caption = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    TextImage label;
    label.Width = metrics.horizontalAdvance(caption);
    label.Height = metrics.height();
    // An empty caption has no advance, so it returns an empty TextImage before an image of zero
    // width is made and painted on.
    if (label.Width <= 0 || label.Height <= 0)
        return TextImage{};
    QImage image(label.Width, label.Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives in its own block so that it has finished before the scan lines are
        // read.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(0, metrics.ascent(), caption);
    }
    // Whatever the rasteriser did, the label holds only its two colours.
    label.Pixels.resize(static_cast<std::size_t>(label.Width) * static_cast<std::size_t>(label.Height));
    // Pixels are stored row by row: in a label 10 wide, x 3 of row 2 is entry 23. A grey of 127
    // becomes black, 128 white.
    for (int y = 0; y < label.Height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < label.Width; ++x)
            label.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(label.Width) + x] =
                qGray(row[x]) < 128 ? Black : White;
    }
    return label;
}

}  // namespace tesselvar
