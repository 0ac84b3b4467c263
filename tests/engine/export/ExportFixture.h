#pragma once

#include "tests/engine/link/ControlOnSimFixture.h"
#include "tests/engine/link/TraceFileBuilder.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdint>
#include <vector>

namespace zvtest {

inline constexpr qint32 kExportFileStatus = 9;
inline constexpr qint32 kPlotFileStatus = 10;

// A control with recordings in a temporary folder: the files carry samples, a start time of
// 5 March 2014 17:04:09 and a negative label beside every positive one.
class ExportFixture : public ControlOnSimFixture {
protected:
    void SetUp() override;

    // A fresh control whose export rests this long after every tenth piece.
    void remakeControl(std::chrono::milliseconds exportRest);

    // Writes the file's header and then the samples, frame by frame; the path.
    QString writeRecording(const QString& name, const TraceFileBuilder& builder, const std::vector<std::uint16_t>& samples);
    // A recording of frames frames of a simple pattern.
    QString writePattern(const QString& name, int channels, int rate, std::int64_t frames);

    static QByteArray readAll(const QString& path);
    // The values of an event kind since the last clearFired(), as (first, second) pairs.
    std::vector<std::pair<qint32, qint32>> pairs(qint32 dispid) const;
    // Pumps until the export reports its end, or a failure before it began.
    void waitForExportEnd();

    QTemporaryDir dir_;
};

}  // namespace zvtest
