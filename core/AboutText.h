#pragma once
// The About text: build, format, host, channel and timing facts of the running instance, shown in
// a message box of the open editor. Main thread only.
class IPlugVST3;

// Builds the text and shows it when an editor is attached.
void BuildAboutText(IPlugVST3& plug);
