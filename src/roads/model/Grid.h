#pragma once
// The plain records every road is built with, and the grid of cells a road hands to its view.
// Cells are made column by column, top to bottom within a column: the cell of column c and
// row r (both from 0) has the index c x gridRow + r.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace roads {

// How a road lays out its cells: the grid, the distance between cell origins, the origin of
// the first cell and the art symbol each cell is made of.
struct CellSettings {
  int gridRow = 6;
  int gridCol = 12;
  double gapX = 0;
  double gapY = 0;
  double startPosX = 0;
  double startPosY = 0;
  std::string cell;

  double cellX(int col) const { return startPosX + gapX * col; }
  double cellY(int row) const { return startPosY + gapY * row; }
  int index(int col, int row) const { return col * gridRow + row; }
};

// Grid lines under a road's cells (DrawGrid). The defaults are the drawer's own.
struct GridSettings {
  int gridRow = 10;
  int gridCol = 10;
  double gapX = 20;
  double gapY = 20;
  double startPosX = 0;
  double startPosY = 0;
  double lineThickness = 1;
  std::uint32_t lineColor = 0;
  double lineAlpha = 1;
};

struct GridLine {
  double x1, y1, x2, y2;
};

// The lines that DrawGrid's Startdraw strokes with the settings' line style: gridCol + 1
// vertical lines, then gridRow + 1 horizontal ones. No settings draws the defaults.
std::vector<GridLine> gridLines(const std::optional<GridSettings>& settings);

// A road as its view draws it: rows x cols cells in cell-index order.
template <class Cell>
struct RoadGrid {
  int rows = 0;
  int cols = 0;
  std::vector<Cell> cells;

  // Every cell back to its blank state, the grid resized to rows x cols (negative sizes: none).
  void reset(int r, int c) {
    rows = r > 0 ? r : 0;
    cols = c > 0 ? c : 0;
    cells.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), Cell{});
  }
  Cell& at(int col, int row) { return cells[static_cast<std::size_t>(col) * rows + row]; }
  const Cell& at(int col, int row) const { return cells[static_cast<std::size_t>(col) * rows + row]; }
  std::size_t capacity() const { return cells.size(); }
};

}  // namespace roads
