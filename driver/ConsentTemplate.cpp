// The stored design of the consent form's data module: report, page, three memos, PDF export.
#include "driver/ConsentTemplate.h"

namespace cf {

// Returns a raw string literal with static storage, so the pointer stays valid and is never freed.
// The text describes the data module dm with report rp and export frxPDFExport1. The memos Memo8
// and Memo2 contain [param1], [param2] and [param3], which PrepareRecord fills from the record's
// fields (fund, guarantor, date). With AllowHTMLTags, the <i> tags in those memos are rendered as
// italics, and the export's HTMLTags setting keeps them in the PDF.
const char* ConsentTemplateDesign() {
    return R"design(object dm: Tdm
  OldCreateOrder = False
  Left = 401
  Top = 125
  Height = 150
  Width = 215
  object rp: TfrxReport
    Version = '4.12.2'
    DotMatrixReport = False
    IniFile = '\Software\ReportPack'
    PreviewOptions.Buttons = [pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline, pbPageSetup, pbTools, pbEdit, pbNavigator, pbExportQuick]
    PreviewOptions.Zoom = 1
    PrintOptions.Printer = 'Implicit'
    PrintOptions.PrintOnSheet = 0
    ReportOptions.CreateDate = 43257.6296663542
    ReportOptions.LastChange = 43270.615565463
    ScriptLanguage = 'C++Script'
    ScriptText.Strings = (
      ''
      '{'
      ''
      '}')
    Left = 72
    Top = 40
    object Data: TfrxDataPage
      Height = 1000
      Width = 1000
    end
    object Page1: TfrxReportPage
      PaperWidth = 210
      PaperHeight = 297
      PaperSize = 9
      LeftMargin = 10
      RightMargin = 10
      TopMargin = 10
      BottomMargin = 10
    object Memo3: TfrxMemoView
      Left = 7.55906
      Top = 178.1812
      Width = 661.41775
      Height = 45.35436
      ShowHint = False
      ShiftMode = smDontShift
      HAlign = haCenter
      VAlign = vaCenter
      Font.Charset = EASTEUROPE_CHARSET
      Font.Color = clBlack
      Font.Height = -20
      Font.Name = 'Times New Roman'
      Font.Style = [fsBold]
      Memo = (
        'CONSIMTAMANT DE PRELUCRARE A DATELOR CU CARACTER PERSONAL CF. Regulamentului (UE) 679/2016')
      ParentFont = False
    end
    object Memo8: TfrxMemoView
      Left = 7.55906
      Top = 384.88992
      Width = 706.77211
      Height = 291.02381
      ShowHint = False
      ShiftMode = smDontShift
      StretchMode = smMaxHeight
      AllowHTMLTags = True
      HAlign = haBlock
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Height = -17
      Font.Name = 'Times New Roman'
      Font.Style = []
      Memo = (
        '   Subsemnatul/(a) <i>[param2]</i>,  in calitate de girant la [param1], imi exprim in mod expres acordul ca <i>[param1]</i> sa prelucreze datele cu caracter personal, puse la dispozitie prin adeverinta.'
        '  <i>[param1]</i> colecteaza datele cu caracter personal de la girantii sai in scopul realizarii obiectului de activitate, respectiv oferirea de servicii specifice CAR. Astfel se analizeaza solvabilitatea riscului de creditare si gradul de indatorare pentru a putea genera oferte personalizate de servicii si produse.'
        '  Subsemnatul <i>[param2]</i> imi exprim acordul ca </i>[param1]</i> sa prelucreze informatiile din formularul prezentat precum si din actele anexe care constituie dosarul de imprumut cat si cele din BIROUL DE CREDIT, ANAF, ARHIVA ELECTRONICA si a altor baze de date a autoritatilor publice, necesare pentru acordarea imprumutului solicitat.'
        '  '
        ' Declar ca mi-au fost comunicate drepturile pe care le am conform legii pentru protectia datelor.'
        ''
        ' Declar pe propria raspundere ca toate datele furnizate sunt reale, exacte si complete.'
        '')
      ParentFont = False
    end
    object Memo2: TfrxMemoView
      Left = 11.55906
      Top = 725.66976
      Width = 706.78788
      Height = 90.70872
      ShowHint = False
      ShiftMode = smDontShift
      StretchMode = smMaxHeight
      AllowHTMLTags = True
      HAlign = haBlock
      Font.Charset = DEFAULT_CHARSET
      Font.Color = clBlack
      Font.Height = -16
      Font.Name = 'Times New Roman'
      Font.Style = []
      Memo = (
        'Nume si Prenume <i>[param2]</i>'
        ''
        'Semnatura:__________________                                                                 Data: <i>[param3]</i>')
      ParentFont = False
    end
    end
  end
  object frxPDFExport1: TfrxPDFExport
    UseFileCache = True
    ShowProgress = True
    OverwritePrompt = False
    DataOnly = False
    PrintOptimized = False
    Outline = False
    Background = False
    HTMLTags = True
    Author = 'ReportPack'
    Subject = 'ReportPack PDF export'
    ProtectionFlags = [ePrint, eModify, eCopy, eAnnot]
    HideToolbar = False
    HideMenubar = False
    HideWindowUI = False
    FitWindow = False
    CenterWindow = False
    PrintScaling = False
    Left = 128
    Top = 40
  end
end
)design";
}

} // namespace cf
