#pragma once
#include <QString>

// What the system must be told of faces before Qt lists its fonts, so that every front end (the windows
// and the command line) draws the report with the same faces: the faces carried beside the program, the
// release of Liberation the stand-ins come from, and on Windows the font engine. No widgets.
namespace Faces {
// On Windows: Qt's FreeType font engine instead of GDI's, so that the faces are drawn by the rasterizer
// and with the advances they have on Linux, and the PDF report embeds each style of a face as a face of
// its own (GDI's engine gave the regular and the bold face one name under Wine, and every line of the
// report came out bold). Set as the platform's option (QT_QPA_PLATFORM) before the application object
// is made, unless the user names a platform himself; true when it was set, so that the caller takes it
// back once the application object exists and programs started later do not inherit it.
bool ChooseFontEngine();
void ForgetFontEngineChoice();

// The folder "fonts" beside the program; nothing is looked for where it does not exist.
QString ProgramFacesFolder();
// Registers every TrueType file in folder for this run (nothing is installed into the system). The
// files it could not register, with the reason, or an empty text.
QString RegisterFacesIn(const QString& folder);
// Where fonts-liberation2 is installed, only its files of Liberation Sans and Serif are let in, however
// many releases the machine has. Before the first face is asked for.
void AdmitOnlyLiberation2();
} // namespace Faces
