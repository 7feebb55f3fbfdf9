/*
 * Plotvane skin: the classic button-face look for the main window.
 * A Qt style sheet, applied to the main window and through it to its controls. It sets colours,
 * borders and weights only; fonts, texts and geometry stay as the window designs them.
 */

/* Window surface and the output-folder frame: button face. */
QMainWindow,
QDialog,
#Form1,
QGroupBox {
    background-color: #f0f0f0;
    color: #000000;
}

/* The frame: an etched rectangle with its caption set into the top edge. */
QGroupBox {
    border: 2px groove #b4b4b4;
    border-radius: 0px;
    margin-top: 7px;
    font-weight: bold;
}

QGroupBox::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 8px;
    padding: 0px 3px;
    background-color: #f0f0f0;
}

/* Push buttons: raised, bold, sunk while pressed. */
QPushButton {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #f6f6f6, stop: 1 #dcdcdc);
    color: #000000;
    font-weight: bold;
    border-style: solid;
    border-width: 1px 2px 2px 1px;
    border-color: #ffffff #5a5a5a #5a5a5a #ffffff;
    padding: 2px 8px;
}

QPushButton:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #fbfdff, stop: 1 #dfe9f7);
}

QPushButton:pressed {
    background-color: #d8d8d8;
    border-width: 2px 1px 1px 2px;
    border-color: #5a5a5a #ffffff #ffffff #5a5a5a;
    padding: 3px 7px 1px 9px;
}

QPushButton:focus {
    outline: none;
    border-color: #ffffff #202020 #202020 #ffffff;
}

QPushButton:disabled {
    color: #a0a0a0;
}

/* The workbook list and the folder box: sunken white wells. */
QTreeView,
QListView,
QLineEdit {
    background-color: #ffffff;
    color: #000000;
    border-style: solid;
    border-width: 2px 1px 1px 2px;
    border-color: #808080 #ffffff #ffffff #808080;
    selection-background-color: #3375d6;
    selection-color: #ffffff;
}

QLineEdit {
    padding: 0px 2px;
}

QHeaderView::section {
    background-color: #f0f0f0;
    color: #000000;
    font-weight: bold;
    padding: 2px 4px;
    border-style: solid;
    border-width: 0px 1px 1px 0px;
    border-color: #f0f0f0 #a0a0a0 #a0a0a0 #f0f0f0;
}

/* The progress bar: a sunken trough, a blue fill and the text in the middle. */
QProgressBar {
    background-color: #ffffff;
    color: #000000;
    border-style: solid;
    border-width: 1px;
    border-color: #808080 #ffffff #ffffff #808080;
    text-align: center;
    font-weight: bold;
}

QProgressBar::chunk {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #6aa2ee, stop: 1 #2f6cc8);
}

QToolTip {
    background-color: #ffffe1;
    color: #000000;
    border: 1px solid #000000;
}
