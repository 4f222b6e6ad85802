/*
 * Implements the shared helpers of the window tests. A FakeServices dialog call records what the
 * tests need to check, then takes the front entry of its answer queue, or a fixed default once the
 * queue is empty, so no call waits for a user. Answers are therefore used in the order the test
 * queued them. Messages and errors are stored with the state of the wait cursor at that moment.
 * WriteBmp and TableColor produce the image files that the window loads.
 */
#include "UiFixtures.h"

#include "platform/Errors.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCursor>

namespace tesselvar::test {

void EnsureApplication()
{
    if (QApplication::instance())
        return;
    // The platform is read when the application is constructed, so this has to come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so these must
    // outlast this call. The object itself is never deleted.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

bool BusyCursorShown()
{
    // Null when no override cursor is set, which counts as not busy.
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::WaitCursor;
}

namespace {
std::optional<std::string> Next(std::deque<std::optional<std::string>>& answers)
{
    if (answers.empty())
        return std::nullopt;
    // A queued nullopt is an answer too: it cancels this one dialog and leaves later entries for
    // later calls.
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}
}  // namespace

std::optional<std::string> FakeServices::OpenFileName(QWidget*, const std::string& lastFileName)
{
    openAsked.push_back(lastFileName);
    return Next(openAnswers);
}

std::optional<std::string> FakeServices::SaveFileName(QWidget*, const std::string& lastFileName)
{
    saveAsked.push_back(lastFileName);
    return Next(saveAnswers);
}

std::optional<std::string> FakeServices::SelectDirectory(QWidget*, const std::string&) { return Next(folderAnswers); }

void FakeServices::ShowMessage(QWidget*, const std::string& text) { messages.push_back({text, BusyCursorShown()}); }

void FakeServices::ShowErrorReport(QWidget*, const std::string& message)
{
    errors.push_back({ErrorReportText(message), BusyCursorShown()});
}

std::optional<int> FakeServices::Choose(QWidget*, const std::string&, const std::string&,
                                        const std::vector<std::string>& lines)
{
    // Recorded before the answer is looked up, so a cancelled choice still shows which lines were
    // offered.
    choicesOffered.push_back(lines);
    if (choiceAnswers.empty())
        return std::nullopt;
    const std::optional<int> chosen = choiceAnswers.front();
    choiceAnswers.pop_front();
    return chosen;
}

bool FakeServices::Ask(QWidget*, const std::string& question)
{
    questions.push_back(question);
    if (answers.empty())
        return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
}

SaveChoice FakeServices::AskSaveChoice(QWidget*, const std::string& question)
{
    saveQuestions.push_back(question);
    if (saveChoices.empty())
        return SaveChoice::ChangeSharedTiles;
    const SaveChoice choice = saveChoices.front();
    saveChoices.pop_front();
    return choice;
}

void FakeServices::ShowSaveReport(QWidget*, const std::string& text, const std::string& csv)
{
    messages.push_back({text, BusyCursorShown()});
    reportCsv.push_back(csv);
}

std::uint32_t TableColor(int i)
{
    // Blue is 255 - i, so all 256 entries differ. Entry 10 gives red 370 & 0xFF = 0x72, green 910
    // & 0xFF = 0x8E and blue 0xF5, that is 0x728EF5.
    return static_cast<std::uint32_t>(((i * 37) & 0xFF) << 16 | ((i * 91) & 0xFF) << 8 | ((255 - i) & 0xFF));
}

void WriteBmp(const std::string& fileName, int width, int height, int bitsPerPixel,
              const std::function<std::uint32_t(int x, int y)>& pixel)
{
    const int bytesPerPixel = bitsPerPixel / 8;
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and are
    // stored as 16.
    const int stride = (width * bytesPerPixel + 3) & ~3;
    const int tableSize = bitsPerPixel == 8 ? 256 * 4 : 0;
    // The pixels follow the two headers and the table, at byte 54 for 24 bits and 1078 for 8 bits.
    const int offset = 14 + 40 + tableSize;
    const int imageSize = stride * height;
    std::vector<std::uint8_t> bytes;
    // Appends the low count bytes of value, lowest first, as BMP fields require. A 24-bit pixel
    // 0xRRGGBB thus comes out as blue, green, red, and an 8-bit pixel keeps only its low byte.
    const auto put = [&bytes](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    bytes.push_back('B');
    bytes.push_back('M');
    put(static_cast<std::uint32_t>(offset + imageSize), 4);
    put(0, 4);
    put(static_cast<std::uint32_t>(offset), 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    // A positive height declares the rows bottom-up, which is why the pixel loop below starts at
    // the last row.
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(static_cast<std::uint32_t>(bitsPerPixel), 2);
    put(0, 4);
    put(static_cast<std::uint32_t>(imageSize), 4);
    put(2835, 4);
    put(2835, 4);
    put(bitsPerPixel == 8 ? 256 : 0, 4);
    put(0, 4);
    if (bitsPerPixel == 8)
        for (int i = 0; i < 256; ++i)
            put(TableColor(i), 4);  // blue, green, red, 0 in file order
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = bytes.size();
        for (int x = 0; x < width; ++x)
            put(pixel(x, y), bytesPerPixel);
        // Fills the row with zeros up to the stride, measured from where this row began.
        bytes.resize(start + static_cast<std::size_t>(stride), 0);
    }
    WriteBytes(fileName, bytes);
}

}  // namespace tesselvar::test
