#pragma once
// Viewports in the show's picture units (640 x 480), whatever size is drawn.
// The show never learns the size of what it draws into: it names rectangles
// of its picture, and the stand-in puts them where that picture lies in the
// target (see compat/PictureMapping.h).
//
// Contract:
//   compatViewport(x, y, w, h)  glViewport for a rectangle of the picture.
//       With one of our windows current it is mapped onto what that window
//       draws into now (its off-screen picture while one is bound, else the
//       window at its own size); the bars outside the picture are black and
//       drawing, clears included, stays inside the picture. With any other
//       context current the rectangle is used as it is.
void compatViewport(int x, int y, int width, int height);
