#pragma once
// The map editor's commands, its keys and the notices its document and view send.

// Commands of DoCommand, whatever starts them: a key, a button of the control's own bar
// (whose index is the command's number) or an item of its popup menu.
enum class TabCommand : int {
    Copy = 0,
    CopyTable = 1,
    Paste = 2,
    StepUp = 3,
    StepDown = 4,
    ViewTable = 5,
    View2D = 6,
    View3D = 7,
    OnlyX = 13,
    OnlyY = 14,
    BothAxes = 15,
    TopView = 16,
    Iso1View = 17,
    Iso2View = 18,
    SheetOnOff = 19,
    CopyGraph = 40,
    Interpolate = 101,
    ScrollH = 1001,
    ScrollV = 1002,
};

// Keys the control handles besides typed characters (TabView::TypeChar).
enum class TabKey {
    Tab,
    Enter,
    Space,
    Backspace,
    Escape,
    Copy,  // Ctrl+C, Ctrl+Insert
    Paste, // Ctrl+V, Shift+Insert
    PageUp,
    PageDown,
    End,
    Home,
    Left,
    Up,
    Right,
    Down,
    Insert,
    Delete,
};

// What a notice of the document or the view covers (bits). A view repaints on any notice;
// it recomputes its graph geometry (ranges, point positions, the 3D mesh) on a geometry
// notice and its layout on a sheet notice.
constexpr int kNoticeRepaint = 1;    // something shown changed
constexpr int kNoticeGeometry = 2;   // values, counts or reference values changed
constexpr int kNoticeSheet = 4;      // another sheet was selected, or its axes changed use
constexpr int kNoticeLive = 8;       // the live operating point moved
constexpr int kNoticeLiveSpeed = 16; // only the live engine speed changed (the 2D speed line)
constexpr int kNoticeAll = kNoticeRepaint | kNoticeGeometry | kNoticeSheet;
