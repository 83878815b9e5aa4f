// Draws the splash picture once, at build time, so that a start shows it without laying out any text: writes the
// pixels (32-bit RGB, rows top to bottom) to splash_picture.raw and a source file that puts them into the program
// together with the product name they were drawn with.
#include "app/CResourceFile.h"
#include "app/frmSplash.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QSaveFile>
#include <cstdio>

namespace
{
bool Write(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        std::fprintf(stderr, "mksplash: cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mksplash OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString name = CResourceFile::Instance().strLongAppName();

    // The same drawing as the About box's.
    const QImage picture =
        frmSplash::Picture(name, QStringLiteral(QUARRY_VERSION)).toImage().convertToFormat(QImage::Format_RGB32);
    const QString raw = out.absoluteFilePath(QStringLiteral("splash_picture.raw"));
    QByteArray pixels;
    for (int y = 0; y < picture.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(picture.constScanLine(y)), picture.width() * 4);

    QByteArray nameBytes;
    for (const char c : name.toUtf8())
        nameBytes += QByteArray::number(static_cast<unsigned char>(c)) + ", ";
    QByteArray source = "// Made by mksplash at build time.\n"
                        "extern \"C\" {\n"
                        "extern const unsigned char quarry_splash_pixels[];\n"
                        "extern const unsigned char quarry_splash_pixels_end[];\n"
                        "extern const char quarry_splash_name[];\n"
                        "const char quarry_splash_name[] = {" +
                        nameBytes + "0};\n}\n";
    // The path goes into an assembler string inside a C++ string: its backslashes and quotes are escaped for both.
    QByteArray quotedRaw = raw.toUtf8();
    quotedRaw.replace("\\", "\\\\\\\\").replace("\"", "\\\\\\\"");
    source += "__asm__(\".section .rodata\\n.balign 64\\n.globl quarry_splash_pixels\\n"
              "quarry_splash_pixels:\\n.incbin \\\"" +
              quotedRaw +
              "\\\"\\n.globl quarry_splash_pixels_end\\n"
              "quarry_splash_pixels_end:\\n.previous\");\n";
    return Write(raw, pixels) && Write(out.absoluteFilePath(QStringLiteral("splash_picture.cpp")), source) ? 0 : 1;
}
