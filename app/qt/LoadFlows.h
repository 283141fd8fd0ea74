#pragma once
// The two load flows of the soft keys F1 and F2: choose a curve file, read it
// into its slot and draw it over the picture in the next colour of the cycle.
// Each runs under a guard that reports arithmetic faults as numbered fatal
// errors.

#include "app/CommandLineCurves.h"

#include <string>
#include <vector>

void F1Click();
void F2Click();

// Opens a curve file named by its whole path as the user would: a frequency
// response with its kind's entry of the "Load..." menu checked and F1, an
// impedance curve with F2, the file chosen in the box. A curve text (FRD,
// ZMA, CSV, TXT) is read as import reads it and goes through the flow of its
// kind, a response with the kind checked as it is; one that gives no curve
// is reported with its line and reason and changes nothing. From then on the
// curve boxes list the file's folder (CurveDirectory itself stays as it is).
void OpenCommandLineCurve(const std::string& path);

// Carries out a drop (PlanDrop) in its order: curves opened as from the
// command line, a folder listed by the curve boxes from then on; what was
// refused is named in one box at the end.
void OpenDroppedItems(const std::vector<DroppedItem>& items);

// Read the named file (in the curve boxes' folder) into its slot and draw it; a file
// that cannot be read gives "Error reading " and the path, and the slot stays
// as it was.
void ReadResponseCurve(const std::string& name);
void ReadImpedanceCurve(const std::string& name);
