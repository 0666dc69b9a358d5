#pragma once
// The 6 x 6 grid of tile cells on the main window, and the tile actions that need no
// window: drop, information list, open the editor, remove, connect/disconnect, mute.

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

struct TileCellPos {
  float Y = 0;  // top, twips
  float X = 0;  // left, twips
};
extern std::int16_t TileGridCount;
extern std::array<TileCellPos, 36> TileGrid;

void InitTileGrid();
// Gives the slot the lowest cell no other slot in use holds.
void AssignTileCell(std::int16_t slot);
// Moves the slot's tile to its cell (a cell outside 0..35 becomes 20).
void PlaceTile(std::int16_t slot);
// The cell under a tile position (twips); beyond the grid the nearest edge.
std::int16_t CellAtPosition(double top, double left);
double RoundDown(double x);

// The slot of a tile window handle (TileSlot rule: keep 1..32, else the first slot in use).
void FindTileSlot(std::int32_t tileWindow);

// Drop of a dragged tile at (top, left): swaps with the tile in that cell, or moves.
void DropTile(std::int16_t slot, double top, double left);

// One line of a pop-up list (items 0..32 of the main window's shared menu).
struct MenuItem {
  bool Visible = false;
  QString Caption;
  bool Checked = false;
};
using MenuItems = std::array<MenuItem, 33>;
// The information list of a tile.
MenuItems DeviceInfoItems(std::int16_t slot);

// Opens the editor on the slot, or switches it from another slot, or raises it.
void OpenDeviceEditor(std::int16_t slot);
// The tile's remove button: refusals, question, release and link close, slot freed.
// True when the slot was freed (the caller closes the tile).
bool RemoveDeviceFromTile(std::int16_t slot);
// Closes a device's link by link kind (remove, disconnect).
void CloseDeviceLink(std::int16_t slot);
// The tile's connect label while connected: question, group marks released, release,
// link closed. True when it disconnected.
bool DisconnectDeviceFromTile(std::int16_t slot);
// Disconnect without a question (disconnect all): group marks, release, link close,
// AskedDeviceList. Nothing for a slot not connected.
void DisconnectDevice(std::int16_t slot);
// The tile's mute image click.
void ToggleTileMute(std::int16_t slot, std::int16_t channel);
