import os
from typing import Any, Iterable, Literal, Optional, Union

_Path = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
_Format = Literal["jpeg", "jpg", "png", "svg", "pdf"]

__all__ = ["Chart", "WorkbookError", "render", "export"]

__version__: str

class WorkbookError(Exception):
    """A workbook whose charts could not all be drawn; str() names the workbook."""

    workbook: str
    messages: list[str]
    def __init__(self, workbook: str, messages: Iterable[str]) -> None: ...

class Chart:
    """One chart's image, as render() returns it."""

    name: str
    sheet: int
    sheet_name: str
    chart: int
    width: int
    height: int
    warnings: list[str]
    data: bytes
    def __init__(
        self,
        name: str,
        sheet: int,
        sheet_name: str,
        chart: int,
        width: int,
        height: int,
        warnings: list[str],
        data: bytes,
    ) -> None: ...

def render(workbook: _Path, *, format: _Format = "png", scale: float = 1.0, quality: int = 90) -> list[Chart]:
    """Draws every chart of a workbook and returns their images, in export order."""

def export(
    workbooks: Union[_Path, Iterable[_Path]],
    out_dir: _Path,
    *,
    format: _Format = "jpeg",
    scale: float = 1.0,
    quality: int = 90,
    jobs: Optional[int] = None,
) -> list[dict[str, Any]]:
    """Exports the charts of workbooks as plotvane-export does; returns its JSON records."""
