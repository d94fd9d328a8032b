#pragma once
// Generator of the common analysis windows.

#include <vector>

enum WindowType : int
{
  kWindowBlackman = 1,
  kWindowKaiser4 = 2,
  kWindowKaiser5 = 3,
  kWindowKaiser6 = 4,
  kWindowKaiser8 = 5,
  kWindowRectangular = 6,
  kWindowHann = 7,
  kWindowTriangular = 8,
  kWindowBlackmanHarris4 = 9,
  kWindowFlatTop = 10,
  kWindowHannSquared = 11,
  kWindowSinc = 12,
  kWindowBlackmanHarris7 = 13,
  // Every other value gives the Hamming window.
};

// count samples of the window of the given type (a WindowType; other values give Hamming), divided by
// their sum when normalise is non-zero. count <= 0 gives an empty window, count 1 the single sample 1.
std::vector<double> MakeWindow(int count, int type, int normalise);
