// A plain window that appends "click X Y" to the file named by its first argument for every
// left click it receives: proof that a click passed through the overlay.
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

namespace {
class Recorder final : public QWidget {
public:
    explicit Recorder(QString path)
        : m_path(std::move(path))
    {
        setWindowTitle(QStringLiteral("Click Recorder"));
        setStyleSheet(QStringLiteral("background: #2060c0;"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        QFile file(m_path);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write(QStringLiteral("click %1 %2\n")
                           .arg(int(event->position().x()))
                           .arg(int(event->position().y()))
                           .toUtf8());
    }

private:
    QString m_path;
};
} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 6) {
        std::fprintf(stderr, "usage: markora_click_recorder FILE X Y WIDTH HEIGHT\n");
        return 2;
    }
    Recorder recorder(QString::fromLocal8Bit(argv[1]));
    recorder.setGeometry(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]));
    recorder.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return QApplication::exec();
}
