#pragma once
// The lab's state files in AeqFolder/Tmp: the eleven parameter files, the impulse
// responses, the trace colours, the last session and the sound-card choice. Every writer
// replaces its file whole (atomically); every reader takes the file whole, checks it
// against its layout and only then changes anything. A missing file or one with another
// tag answers false silently; a damaged one answers false and is remembered for one
// message after the start.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "lab/files/codec.h"

namespace lab::files {

QString TmpPath(const QString& fileName);

// Writers: true once the file holds the new content.
bool SaveDeviceTmp();
bool SaveParamTmp();
bool SaveIrCutParamTmp();
bool SaveAeqFirTmp();
bool SaveAeqIirTmp();
bool SavePeqTmp();
bool SavePostPeqTmp();
bool SaveMagnCorrTmp();
bool SavePhaseCorrTmp();
bool SaveSmoothMagnTmp();
bool SaveSmoothPhaseTmp();

bool LoadDeviceTmp();
bool LoadParamTmp();
bool LoadIrCutParamTmp();
bool LoadAeqFirTmp();
bool LoadAeqIirTmp();
bool LoadPeqTmp();
bool LoadPostPeqTmp();
bool LoadMagnCorrTmp();
bool LoadPhaseCorrTmp();
bool LoadSmoothMagnTmp();
bool LoadSmoothPhaseTmp();

// Every state file in its order; goes on past a failure and names every file that could
// not be written in one message. True when all were written.
bool SaveAllTmp();
// The impulse-response file: three arrays of equal length and a name. Unequal arrays or a
// name CP936 cannot hold write nothing (false).
bool SaveIrFile(const QString& path, const QString& name, const std::vector<double>& a,
                const std::vector<double>& b, const std::vector<double>& c);
bool SaveIrTmp(const QString& name, const std::vector<double>& a, const std::vector<double>& b,
               const std::vector<double>& c);
bool SaveIrVerifyTmp(const QString& name, const std::vector<double>& a, const std::vector<double>& b,
                     const std::vector<double>& c);
// The response of an impulse-response file; nothing when missing, foreign or damaged.
bool LoadIrFile(const QString& path, IrData& out);

bool SaveTraceColors(const QString& path);
bool LoadTraceColors(const QString& path);

// The current session's name, read into LastSessionName.
extern QString LastSessionName;
bool SaveExtraTmp();
bool LoadExtraTmp();

bool SaveAsioTmp();
bool LoadAsioTmp();

// Damaged state files met since the last report (file names), and the one message that
// names them; nothing shown when none was damaged.
extern QStringList DamagedStateFiles;
void ReportDamagedStateFiles();

}  // namespace lab::files
