// Turns the hand-drawn XPM icon into the files the icon theme looks for (PNG),
// so that only the XPM is ever edited (xpm_to_ico.cpp writes the Windows icon).
//
//   plomvar_icon_convert <input.xpm> <output.png|output.ico> <scale>
//
// The output format follows the file's suffix. Scaling is by a whole factor and
// without smoothing: every icon pixel becomes a sharp square, as drawn.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char* argv[]) {
    // The ICO writer is a plugin; plugins are found through the application object.
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    bool scaleOk = false;
    const int scale = args.size() == 4 ? args.at(3).toInt(&scaleOk) : 0;
    if (!scaleOk || scale < 1) {
        std::fprintf(stderr, "usage: plomvar_icon_convert <input.xpm> <output> <scale>\n");
        return 2;
    }

    const QImage image(args.at(1));
    if (image.isNull()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    const QImage scaled =
        image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);

    const QFileInfo output(args.at(2));
    QDir().mkpath(output.absolutePath());
    QImageWriter writer(output.filePath());
    if (!writer.write(scaled)) {
        std::fprintf(stderr,
                     "cannot write %s: %s\n",
                     qPrintable(output.filePath()),
                     qPrintable(writer.errorString()));
        return 1;
    }
    return 0;
}
