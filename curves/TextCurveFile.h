#pragma once
// Curve texts (FRD, ZMA, CSV, TXT) where curve files are expected: read with
// import's tolerant reader and made into the curve file import would write.

#include "curves/CurveFile.h"
#include "curves/CurveText.h"

#include <optional>
#include <string>

// A name ending in .frd, .zma, .csv or .txt (letter case ignored).
bool IsCurveTextName(const std::string& name);

// How a text becomes a curve file: the settings (the kind is set per text)
// and the columns. The defaults are import's.
struct CurveTextOptions {
    ImportSettings settings;
    ColumnChoice columns;
};

struct TextCurve {
    CurveKind kind = CurveKind::Response; // by CurveTextKind
    CurveFile file;
    std::optional<std::string> error; // set: why the text gives no curve ("line 3: ...")
    double firstFrequency = 0, lastFrequency = 0; // Hz, of the text's points
};

// The curve file of the text at path, as import makes it.
TextCurve ReadTextCurve(const std::string& path, const CurveTextOptions& options);

// ReadTextCurve, and refused as import refuses it when the viewer would
// draw nothing of it (NoBinBetween).
TextCurve ReadDrawableTextCurve(const std::string& path, const CurveTextOptions& options);

// Why a text's curve draws nothing: "no bin of the transform (W Hz apart)
// lies between F1 and F2 Hz: the viewer would draw nothing".
std::string NoBinBetween(const ImportSettings& settings, double first, double last);
