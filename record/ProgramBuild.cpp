/*
 * Holds one identity text for the whole process: built at first use, given out by copy, and
 * replaced in place by the setter.
 */
#include "record/ProgramBuild.h"

#include "record/ProgramRevision.h"
#include "record/ProgramVersion.h"

namespace {

QString& build()
{
    // Minor version 0 is padded to "00".
    static QString text = QStringLiteral("VELK-Q12 %1.%2 (%3)")
                              .arg(ProgramVersionMajor)
                              .arg(ProgramVersionMinor, 2, 10, QChar(u'0'))
                              .arg(QLatin1String(ProgramSourceRevision));
    return text;
}

} // namespace

QString ProgramBuild()
{
    return build();
}

void SetProgramBuild(const QString& text)
{
    build() = text;
}
