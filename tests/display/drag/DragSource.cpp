// Another program to drag files from, as a file manager would: a window titled "Drag source"
// at (800, 600) that starts dragging the files named on its command line when pressed:
//   drag_source STATUSFILE FILE...
// It tells STATUSFILE how the drag goes, a line each: "started", "accepted" (over a window
// that takes the files), "ended".
#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
public:
    DragSource(QString status, QList<QUrl> urls) : status_(std::move(status)), urls_(std::move(urls))
    {
        setWindowTitle(QStringLiteral("Drag source"));
        setGeometry(800, 600, 200, 150);
    }

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setUrls(urls_);
        drag->setMimeData(data);
        connect(drag, &QDrag::actionChanged, this, [this](Qt::DropAction action) {
            if (action == Qt::CopyAction)
                Tell("accepted");
        });
        Tell("started");
        drag->exec(Qt::CopyAction);
        Tell("ended");
    }

private:
    void Tell(const char* line)
    {
        QFile file(status_);
        if (file.open(QIODevice::Append)) {
            file.write(line);
            file.write("\n");
        }
    }

    QString status_;
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QList<QUrl> urls;
    for (int i = 2; i < argc; ++i)
        urls.push_back(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
    DragSource source(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), urls);
    source.show();
    return QApplication::exec();
}
