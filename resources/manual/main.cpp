// corvel-manual: prints the user manual from its text to PDF.
//   corvel-manual --fonts DIR --version V --maker NAME --in manual.txt --out "CorvelV2 manual.pdf"
#include "resources/common/FontSet.h"
#include "resources/manual/ManualMarkup.h"
#include "resources/manual/ManualPdf.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

// Options come as name and value pairs in any order; --version and --maker may be left out and
// then print as empty text.
int main(int argc, char** argv)
{
  std::string fontFolder, in, out;
  corvelmanual::PrintInfo info;
  // An unknown option clears the input path so that the usage check below fails.
  for (int i = 1; i + 1 < argc; i += 2)
  {
    const std::string option = argv[i];
    const std::string value = argv[i + 1];
    if (option == "--fonts")
      fontFolder = value;
    else if (option == "--in")
      in = value;
    else if (option == "--out")
      out = value;
    else if (option == "--version")
      info.version = value;
    else if (option == "--maker")
      info.maker = value;
    else
      in.clear();
  }
  // An even argc means an odd count of arguments after the program name, an option without its
  // value: 5 arguments give argc 6.
  if (fontFolder.empty() || in.empty() || out.empty() || argc % 2 == 0)
  {
    std::cerr << "usage: corvel-manual --fonts DIR --version V --maker NAME --in TEXT --out FILE.pdf\n";
    return 2;
  }

  // Binary mode keeps carriage returns; the parser's trimming removes them.
  std::ifstream file(in, std::ios::binary);
  if (!file)
  {
    std::cerr << "corvel-manual: cannot read " << in << '\n';
    return 1;
  }
  std::stringstream text;
  text << file.rdbuf();

  corvelmanual::Manual manual;
  std::string error;
  // The markup is checked before the fonts are loaded, so its errors name the input file and a
  // line.
  if (!corvelmanual::ParseManual(text.str(), manual, error))
  {
    std::cerr << in << ": " << error << '\n';
    return 1;
  }
  corvelres::FontSet fonts;
  if (!fonts.Load(fontFolder, error))
  {
    std::cerr << "corvel-manual: " << error << '\n';
    return 1;
  }
  if (!corvelmanual::WriteManualPdf(manual, info, fonts, out, error))
  {
    std::cerr << "corvel-manual: " << error << '\n';
    // A half-written manual must not look finished to the build.
    std::remove(out.c_str());
    return 1;
  }
  return 0;
}
