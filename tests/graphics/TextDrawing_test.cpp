// Text: placement in its box by the style's alignments, measuring, and the fall-back font.
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
// A control whose Draw writes its string with the given style, aligned inside its own bounds by
// that style.
class TextControl : public IControl
{
public:
  TextControl(const IRECT& bounds, const IText& text, std::string str)
      : IControl(bounds), mStr(std::move(str))
  {
    // mText belongs to IControl, so it is set in the body after the base is constructed.
    mText = text;
  }
  void Draw(IGraphics& g) override { g.DrawText(mText, mStr.c_str(), mRECT); }

  std::string mStr;
};

// The bounding box (editor units) of the pixels inside `area` that differ from the panel colour.
IRECT InkBounds(const IGraphics& g, const IRECT& area)
{
  // The total scale converts editor units to back-buffer pixels, and dividing by it converts back.
  // At scale 2, area.L of 40 starts the scan at pixel 80, and an ink pixel at x 101 gives r = 102,
  // which is 51 units.
  const float s = g.GetTotalScale();
  const IColor panel = IColor::FromRGB(0x1C2026);
  // The sentinels are replaced by the first differing pixel. The stored right and bottom edges are
  // one past the last ink pixel, so a single pixel yields a rect of one pixel's size.
  int l = 1 << 30, t = 1 << 30, r = -1, b = -1;
  for (int y = static_cast<int>(area.T * s); y < static_cast<int>(area.B * s); ++y)
    for (int x = static_cast<int>(area.L * s); x < static_cast<int>(area.R * s); ++x)
      if (!Near(PixelAt(g.GetBackBuffer(), x, y), panel, 40))
      {
        l = std::min(l, x);
        t = std::min(t, y);
        r = std::max(r, x + 1);
        b = std::max(b, y + 1);
      }
  // No pixel differed from the panel colour (tolerance 40), so an empty rect is returned. The
  // caller's HasArea check catches this.
  if (r < 0) return IRECT();
  return IRECT(l / s, t / s, r / s, b / s);
}
} // namespace

// Each of the nine horizontal and vertical alignment pairs is drawn at scales 1 and 2. Every case
// gets a fresh editor, so no earlier text stays in the back buffer.
TEST(TextDrawing, TheStyleAlignmentsPlaceTheTextInItsBox)
{
  struct Case
  {
    EAlign align;
    EVAlign valign;
  };
  const std::vector<Case> cases = {
      {EAlign::Near, EVAlign::Top},    {EAlign::Center, EVAlign::Top},    {EAlign::Far, EVAlign::Top},
      {EAlign::Near, EVAlign::Middle}, {EAlign::Center, EVAlign::Middle}, {EAlign::Far, EVAlign::Middle},
      {EAlign::Near, EVAlign::Bottom}, {EAlign::Center, EVAlign::Bottom}, {EAlign::Far, EVAlign::Bottom},
  };
  const IRECT box(40, 30, 240, 130);
  for (float scale : {1.f, 2.f})
    for (const Case& c : cases)
    {
      FakeDelegate delegate;
      auto g = MakeGraphics(delegate, 300, 160, scale);
      const IText style(20.f, COLOR_WHITE, "Verdana Normal", c.align, c.valign);
      g->AttachControl(new TextControl(box, style, "Hz 20000"));
      g->DrawDirty();
      const IRECT ink = InkBounds(*g, g->GetBounds());
      const std::string where = "align " + std::to_string(static_cast<int>(c.align)) + " valign " +
                                std::to_string(static_cast<int>(c.valign)) + " scale " +
                                std::to_string(scale);
      // ASSERT stops this case if nothing was drawn. Otherwise the position checks below would
      // compare against an empty rect.
      ASSERT_TRUE(ink.HasArea()) << where;
      EXPECT_TRUE(box.Contains(ink)) << where;
      // The measured box is where the text goes.
      IRECT measured = box;
      // MeasureText rewrites `measured` in place to the text's box inside `box` and returns the
      // width. The ink must then lie within 2.5 units of it horizontally and within 1 unit of it
      // vertically.
      const float width = g->MeasureText(style, "Hz 20000", measured);
      EXPECT_NEAR(measured.W(), width, 0.01f);
      EXPECT_NEAR(ink.L, measured.L, 2.5f) << where;
      EXPECT_NEAR(ink.R, measured.R, 2.5f) << where;
      EXPECT_GE(ink.T, measured.T - 1.f) << where;
      EXPECT_LE(ink.B, measured.B + 1.f) << where;
      switch (c.align)
      {
      case EAlign::Near:
        EXPECT_NEAR(ink.L, box.L, 3.f) << where;
        break;
      case EAlign::Center:
        EXPECT_NEAR(ink.MW(), box.MW(), 2.f) << where;
        break;
      case EAlign::Far:
        EXPECT_NEAR(ink.R, box.R, 3.f) << where;
        break;
      }
      switch (c.valign)
      {
      case EVAlign::Top:
        // Top and bottom alignment only require the ink to be within 8 units of that edge.
        EXPECT_LT(ink.T - box.T, 8.f) << where;
        break;
      case EVAlign::Middle:
        EXPECT_NEAR(ink.MH(), box.MH(), 3.f) << where;
        break;
      case EVAlign::Bottom:
        EXPECT_LT(box.B - ink.B, 8.f) << where;
        break;
      }
    }
}

TEST(TextDrawing, MeasuringDependsOnTheFontAndNotOnTheScale)
{
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate);
  const IText dejaVu(14.f, COLOR_WHITE, "Verdana Normal");
  IRECT at1;
  const float width1 = g->MeasureText(dejaVu, "20000 Hz", at1);
  // Tripling the draw scale leaves the measured width unchanged, so measurements are in editor
  // units.
  g->Resize(420, 400, 3.f, false);
  IRECT at3;
  EXPECT_FLOAT_EQ(g->MeasureText(dejaVu, "20000 Hz", at3), width1);
  // A centred measure in a zero box is centred on its origin.
  EXPECT_NEAR(at1.L, -0.5f * width1, 1e-3f);
  EXPECT_NEAR(at1.MH(), 0.f, 1e-3f);
  EXPECT_GT(width1, 50.f);
  EXPECT_LT(width1, 75.f);

  IRECT empty(3, 4, 5, 6);
  // Measuring empty text returns 0 and also replaces the passed rect (3, 4, 5, 6 here) with an
  // empty one.
  EXPECT_EQ(g->MeasureText(dejaVu, "", empty), 0.f);
  EXPECT_EQ(empty, IRECT());

  // An unknown font ID falls back to the default font.
  const IText unknown(14.f, COLOR_WHITE, "No Such Font");
  const IText roboto(14.f, COLOR_WHITE, kDefaultFontID);
  IRECT a, b;
  // Equal widths for "Quality" show the unknown font ID was measured with the default font.
  EXPECT_FLOAT_EQ(g->MeasureText(unknown, "Quality", a), g->MeasureText(roboto, "Quality", b));
  EXPECT_FALSE(g->LoadFont("Broken", "/nonexistent/font.ttf"));
}

// A white square drawn at half opacity over the panel colour must give each channel the integer
// average of 255 and that channel of the panel colour.
TEST(TextDrawing, AFilledRectangleTakesTheBlendsOpacity)
{
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate, 100, 40);
  class HalfText : public IControl
  {
  public:
    HalfText() : IControl(IRECT(0, 0, 100, 40)) {}
    void Draw(IGraphics& g) override
    {
      const IBlend half(0.5f);
      g.FillRect(COLOR_WHITE, IRECT(10, 10, 20, 20), &half);
    }
  };
  g->AttachControl(new HalfText());
  g->DrawDirty();
  const IColor panel = IColor::FromRGB(0x1C2026);
  EXPECT_TRUE(Near(PixelAtUnits(*g, 15, 15),
                   IColor(255, (255 + panel.R) / 2, (255 + panel.G) / 2, (255 + panel.B) / 2)));
}
