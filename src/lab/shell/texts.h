#pragma once
// The lab text set: every text of the lab windows, fetched once at the window's load. The
// order of each table is an interface: the lab's windows read entries by index.

#include <QString>
#include <QStringList>

// Indexed tables.
extern QStringList WelcomePageTexts;
extern QStringList CorrectionModeTexts;
extern QStringList WelcomeInfoTexts;
extern QStringList PanelTitleTexts;
extern QStringList IrButtonTexts;
extern QStringList AsioFrameTexts;
extern QStringList IrToolTipTexts;
extern QStringList AsioMessageTexts;
extern QStringList PageButtonTexts;
extern QStringList InfoFixTexts;
extern QStringList DeviceInfoTexts;
extern QStringList IrWindowTexts;
extern QStringList PlotViewCaptions;
extern QStringList TargetPanelTexts;
extern QStringList MagnCorrTexts;
extern QStringList FirOptionTexts;
extern QStringList IirOptionTexts;
extern QStringList PostEqPanelTexts;
extern QStringList MessageTexts;
extern QStringList SaveCaptionTexts;
extern QStringList SettingsTexts;
extern QStringList MeasureWindowTexts;
extern QStringList MicTestWindowTexts;

// Single texts, each the text of one key.
extern QString TxtMainBtn_2;
extern QString TxtMainBtn_3;
extern QString TxtENABLE;
extern QString TxtSAVE;
extern QString TxtMainBtn_5;
extern QString TxtMainBtn_6;
extern QString TxtMainBtn_7;
extern QString TxtMainBtn_8;
extern QString TxtSTORE;
extern QString TxtEDIT;
extern QString TxtMainBtn_9;
extern QString TxtEnableDisable;
extern QString TxtMAGNuc;
extern QString TxtMagnlc;
extern QString TxtPHASE;
extern QString TxtPhaselc;
extern QString TxtRemoveuc;
extern QString IrCutWinCaption;
extern QString TxtEditlc;
extern QString TxtDeletelc;
extern QString TxtAreyuoSure;
extern QString Txtdoyouwanttocontinue;
extern QString TxtFrequencylc;
extern QString TxtFREQuc;
extern QString TxtGAIN;
extern QString TxtSTART;
extern QString TxtSTOPuc;
extern QString TxtFilterlc;
extern QString TxtDEVICE;
extern QString TxtIRWINuc;
extern QString TxtSMOOTHuc;
extern QString TxtIMPORTIRuc;
extern QString TxtAddSession;
extern QString TxtNotAvailable;
extern QString TxtTargetLevel;
extern QString TxtNumberFilters;
extern QString TxtNamelc;

// Composed texts (column tips of the editable lists and two captions).
extern QString AsioChooseCaption;
extern QString FrequencyHzText;
extern QString EqFrequencyText;
extern QString EqGainText;
extern QString StartFrequencyText;
extern QString StopFrequencyText;
extern QString SlopeText;
extern QString SmoothingOctText;
extern QString BandwidthOctText;
extern QString CorrectionPercentText;
extern QString FilterFrequencyText;
extern QString FilterGainText;

// Texts held in the program in both languages: Chinese when LanguageIndex is 1.
extern QString AddCaption;
extern QString SettingsCaption;

// The text of `english` or of `chinese` by LanguageIndex (Chinese only for 1).
QString BilingualText(const char* english, const char* chinese);

// Fills the whole set from the loaded language table and LanguageIndex.
void BuildLabTextTables();

namespace lab {
class LabForm;
}
// Puts texts of the set on the window's fixed captions and tool tips.
void ApplyWindowTexts(lab::LabForm& form);

// Empties the set (tests).
void ResetLabTexts();
