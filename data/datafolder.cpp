#include "data/datafolder.h"

#include "data/datafiles.h"
#include "data/platformfiles.h"
#include "data/textdecoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextCodec>
#include <QTextStream>

#include <algorithm>

namespace
{
// Whether `codec` holds `text`: encoded and decoded, it comes back the same.
// (A codec's canEncode cannot tell: the Windows one always says yes.)
bool encodes(QTextCodec *codec, const QString &text)
{
    return codec->toUnicode(codec->fromUnicode(text)) == text;
}

// The owner file Excel keeps beside a workbook while it has it open.
const QLatin1String excelOwnerFilePrefix("~$");
} // namespace

DataFolder::DataFolder(const QString &path, QTextCodec *codec)
    : folder(QDir::fromNativeSeparators(path)),
      textCodec(codec ? codec : QTextCodec::codecForLocale())
{
}

DataFolder DataFolder::standard()
{
    return DataFolder(standardPath(qEnvironmentVariable("RAVO_DIR")));
}

QString DataFolder::standardPath(const QString &override)
{
    if (!override.isEmpty())
        return QDir::fromNativeSeparators(override);
    return PlatformFiles::defaultDataFolder();
}

QString DataFolder::filePath(const QString &fileName) const
{
    return QDir(folder).filePath(fileName);
}

bool DataFolder::holds(const QString &fileName) const
{
    const QFileInfo info(filePath(fileName));
    return info.exists() || info.isSymLink();
}

std::optional<Problem> DataFolder::open(const QString &fileName, QFile &file) const
{
    const QString path = filePath(fileName);
    file.setFileName(path);
    if (std::optional<Problem> problem = PlatformFiles::openRegular(file))
        return problem->about(path);
    return std::nullopt;
}

QStringList DataFolder::workbookNames() const
{
    QStringList names = QDir(folder).entryList({QStringLiteral("*.xlsx")}, QDir::Files, QDir::Name);
    names.erase(
        std::remove_if(names.begin(), names.end(),
                       [](const QString &name) { return name.startsWith(excelOwnerFilePrefix); }),
        names.end());
    return names;
}

DisplayListReplacement::DisplayListReplacement(const DataFolder &folder) : folder(folder) {}

DisplayListReplacement::~DisplayListReplacement() = default;

std::optional<Problem> DisplayListReplacement::begin()
{
    const QString path = folder.filePath(DataFiles::displayList);
    if (PlatformFiles::isNonRegular(QFileInfo(path)))
        return Problem(Problem::NotRegular).about(path);
    if (PlatformFiles::isHeldAgainstReplacing(path))
        return Problem(Problem::InUse).about(path);
    file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return Problem::fromSystem(Problem::Unwritable, file->errorString()).about(path);
    return std::nullopt;
}

// The list's lines, each ended by "\n", in the folder's encoding; where a
// line cannot be written in it, in UTF-8 with a byte-order mark.
QByteArray DisplayListReplacement::encoded(const QStringList &lines)
{
    QByteArray bytes;
    QTextStream out(&bytes, QIODevice::WriteOnly);
    if (std::all_of(lines.begin(), lines.end(),
                    [this](const QString &line) { return encodes(folder.codec(), line); })) {
        out.setCodec(folder.codec());
    } else {
        // A name the folder's encoding cannot hold is never written as "?":
        // the whole list goes in UTF-8 with a byte-order mark, which the
        // start-up load reads on every system.
        out.setCodec("UTF-8");
        out.setGenerateByteOrderMark(true);
        notEncodable = encodingName(folder.codec());
    }
    for (const QString &line : lines)
        out << line << '\n';
    out.flush();
    return bytes;
}

std::optional<Problem> DisplayListReplacement::commit(const QStringList &lines, ListRecord record)
{
    const QByteArray bytes = encoded(lines);
    record.lines = lines.size();
    // The record is made ready beside its old one first and put in place
    // only after the list: a run cut short in between leaves a record whose
    // hash is of the old list, which start-up passes over. A record that
    // cannot be written costs only the record.
    QSaveFile recordFile(folder.filePath(DataFiles::listRecord));
    const bool recordReady = recordFile.open(QIODevice::WriteOnly) &&
                             recordFile.write(listRecordText(record, bytes)) >= 0;
    const QString path = file->fileName();
    if (file->write(bytes) != bytes.size() || !file->commit())
        return Problem::fromSystem(PlatformFiles::isHeldAgainstReplacing(path)
                                       ? Problem::InUse
                                       : Problem::Unwritable,
                                   file->errorString())
            .about(path);
    if (recordReady)
        recordFile.commit();
    return std::nullopt;
}
