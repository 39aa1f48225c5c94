// Writes COUNT records with the subject codes NAME-1.. into FOLDER, one after the
// other, as a program keeping results does: for the test of two programs writing
// into one folder at once, and for what a save meets in a folder others can write.
// Why a record was not kept goes to standard error.
#include "storage/ExportsBeside.h"
#include "storage/TableFolder.h"
#include "support/SampleRecord.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 4)
        return 2;
    // The files beside the table are made in the background, as the program makes them.
    ExportsBeside exports;
    for (int i = 1; i <= args[3].toInt(); ++i) {
        const SaveOutcome out = SaveRecord(args[1],
            SampleRecord(QStringLiteral("%1-%2").arg(args[2]).arg(i)), nullptr, {}, &exports);
        if (!out.saved) {
            fprintf(stderr, "%s\n", out.error.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}
