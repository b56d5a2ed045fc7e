// Source and TransType codes of JVs and history, and their display text
// SourceType = Source + " " + TransType ("GL JV", "AP Inv", "GL JVR").
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

namespace kor {

inline constexpr QLatin1String SourceGL("GL"); // JVs of this program
inline constexpr QLatin1String SourceAP("AP"); // payables
inline constexpr QLatin1String SourceAR("AR"); // receivables

inline constexpr QLatin1String TransTypeJV("JV");   // with SourceGL
inline constexpr QLatin1String TransTypeInv("Inv"); // with SourceAP or SourceAR
inline constexpr QLatin1String TransTypeChq("Chq"); // with SourceAP
inline constexpr QLatin1String TransTypePmt("Pmt"); // with SourceAR
inline constexpr QLatin1String TransTypeJVR("JVR"); // reversing history record of an Auto-Reverse JV

// source + " " + transType.
QString SourceType(QStringView source, QStringView transType);

} // namespace kor
