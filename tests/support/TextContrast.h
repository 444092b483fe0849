#pragma once

class QWidget;

// The contrast of a box's text as it is painted: the box (a text box or a label) is rendered offscreen
// with its text and again without it; the pixels that differ are the text's, and the highest WCAG 2
// contrast ratio of such a pixel to the background under it is the text's contrast (the edges of the
// glyphs are blended into the background). 0 when the box shows no text.
double paintedTextContrast(QWidget* box);
