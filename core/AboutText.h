#pragma once
// The About text: build, format, host, channel and timing facts of the running instance, shown in
// a message box of the open editor. Main thread only.
#include <string>

class IPlugVST3;

// The text as shown: one line feed after every line. Reads the instance's current values.
std::string ComposeAboutText(const IPlugVST3& plug);
// Composes the text and shows it in the attached editor's message box (caption "About", a single
// OK button); without an attached editor nothing is shown.
void BuildAboutText(IPlugVST3& plug);
