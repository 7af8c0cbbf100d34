#pragma once

#include "data/problem.h"
#include "data/rawlists.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class DataFolder;

// Where one of the masters came from.
struct MasterSource {
    // Its names sheet's file, then its exception sheet's where that is
    // another: a workbook, or CSV files (iporg.csv, reigai.csv). Empty where
    // the folder holds none of it.
    QStringList files;
    QString date; // "令和8年6月12日適用", as its title rows give it; may be empty

    bool tookPart() const { return !files.isEmpty(); }
};

// Where the 選定療養 list came from.
struct SelectionSource {
    QString file;  // its workbook, or sentei.csv; empty where none took part
    QDate from;    // the day it is in force from; invalid where it gives none
    int lines = 0; // display-list lines whose brand is on it
    // Why a list that is there took no part: it could not be read, or is
    // none (it holds no product with a charge).
    std::optional<Problem> problem;

    bool tookPart() const { return !file.isEmpty(); }
};

// Where the lists came from, and what the status bar warns of.
struct ConversionSources {
    QStringList priceListWorkbooks; // file names, in order; empty: senkou.csv
    QStringList productKinds;       // the products' 区分, in the order met
    MasterSource master;            // 一般名処方マスタ
    MasterSource biosimilar;        // its biosimilar master (バイオ後続品)
    MasterSource deletion;          // its deletion list (削除リスト)
    SelectionSource selection;      // the 選定療養 list
    QStringList passedOver;         // workbooks whose lists came from CSV files
    // Master workbooks passed over for a newer one of their kind.
    QStringList olderMasters;
    // Workbooks that could not be read, passed over because every list
    // that had to be there came from CSV files.
    QVector<Problem> unreadable;
};

struct ConversionOutcome {
    // Why the run ended early, keeping the old display list byte for byte;
    // none when the new list is in place.
    std::optional<Problem> problem;
    int linesWritten = 0;
    // Product codes mapped by the master's exception sheet, and by the
    // biosimilar master's, when they took part.
    std::optional<int> exceptionCodes;
    std::optional<int> biosimilarExceptionCodes;
    int brandsWithoutName = 0; // flagged brands whose line reads 一般名なし
    int deletionListNames = 0; // lines whose name only the deletion list gives
    // The folder's encoding, where a line could not be written in it and the
    // display list went in UTF-8 instead; empty otherwise.
    QString writtenInUtf8Instead;
    ConversionSources sources;

    bool completed() const { return !problem; }
};

// The lines a run read, for a caller that keeps them: the product list's
// lines once it was read, the generic-name records once the master was.
struct ReadLines {
    std::optional<QStringList> productLines;
    std::optional<QStringList> genericRecords;
};

// The whole "変換" command on the lists in `folder`: reads the raw lists
// (each from its CSV file, or else from the folder's workbooks), matches
// brands to generic names and replaces the display list with the lines
// produced. The old list is replaced only by a complete new one that holds
// at least one line and could be right, and with it the list's record (see
// ListRecord), made at `now`. What was read goes to `read` where one is
// given.
ConversionOutcome runConversion(const DataFolder &folder, const CheckMessage &checkMessage,
                                ReadLines *read = nullptr,
                                const QDateTime &now = QDateTime::currentDateTime());
