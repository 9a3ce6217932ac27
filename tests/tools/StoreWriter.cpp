// Saves annotations and preferences into a folder as fast as it can, forever: a test kills it
// at random moments and checks that both files still read.
#include "platform/JsonFilePreferences.h"
#include "platform/Scheduler.h"
#include "state/AnnotationFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: markora_store_writer <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    JsonFilePreferences preferences(folder.filePath(QStringLiteral("config")));
    MainLoopScheduler clock;
    AnnotationFile annotations(folder.filePath(QStringLiteral("data")), clock);

    QList<DrawingElement> drawing;
    for (quint64 round = 0;; ++round) {
        // A drawing that grows to a few hundred kilobytes and starts over, so writes take a while.
        if (drawing.size() == 40)
            drawing.clear();
        ElementFields stroke;
        stroke.id = QUuid::createUuid();
        stroke.tool = round % 3 == 0 ? DrawingTool::text : DrawingTool::pen;
        stroke.color = QColor(int(round % 256), 40, 200);
        stroke.text = QStringLiteral("round %1 ⌘ \"quoted\"").arg(round);
        for (int i = 0; i < 500; ++i)
            stroke.points.append(QPointF(double(round) + i * 0.1, i / 3.0));
        drawing.append(DrawingElement(stroke));
        annotations.save(drawing);

        preferences.setDouble(QStringLiteral("round"), double(round));
        preferences.setString(QStringLiteral("text"), QStringLiteral("round %1").arg(round));
        preferences.setData(QStringLiteral("toolBindings_v1"), QByteArray(int(round % 4096), char(round)));
        if (round == 0) {
            annotations.flush();
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }
}
