// The page's own few words, shown before the game's string tables are there: what could not be loaded, and
// the button that tries again. One entry per string table the game has, chosen as the game chooses its table.
'use strict';
var BrimvexTexts = (function () {
  var TABLES = {
    en: {failed: 'Could not load: ', retry: 'Try again', game: 'the game', pictures: 'pictures', music: 'music'},
    be: {failed: 'Не ўдалося загрузіць: ', retry: 'Паспрабаваць яшчэ', game: 'гульню', pictures: 'выявы', music: 'музыку'},
    de: {failed: 'Konnte nicht geladen werden: ', retry: 'Erneut versuchen', game: 'das Spiel', pictures: 'Bilder', music: 'Musik'},
    es: {failed: 'No se pudo cargar: ', retry: 'Reintentar', game: 'el juego', pictures: 'imágenes', music: 'música'},
    fr: {failed: 'Chargement impossible : ', retry: 'Réessayer', game: 'le jeu', pictures: 'images', music: 'musique'},
    id: {failed: 'Gagal memuat: ', retry: 'Coba lagi', game: 'permainan', pictures: 'gambar', music: 'musik'},
    ko: {failed: '불러오지 못했습니다: ', retry: '다시 시도', game: '게임', pictures: '그림', music: '음악'},
    pt: {failed: 'Não foi possível carregar: ', retry: 'Tentar novamente', game: 'o jogo', pictures: 'imagens', music: 'música'},
    ru: {failed: 'Не удалось загрузить: ', retry: 'Повторить', game: 'игру', pictures: 'картинки', music: 'музыку'},
    tr: {failed: 'Yüklenemedi: ', retry: 'Tekrar dene', game: 'oyun', pictures: 'resimler', music: 'müzik'},
    uk: {failed: 'Не вдалося завантажити: ', retry: 'Спробувати ще', game: 'гру', pictures: 'зображення', music: 'музику'},
    vi: {failed: 'Không tải được: ', retry: 'Thử lại', game: 'trò chơi', pictures: 'hình ảnh', music: 'nhạc'},
    'zh-CN': {failed: '无法加载：', retry: '重试', game: '游戏', pictures: '图片', music: '音乐'},
    'zh-TW': {failed: '無法載入：', retry: '重試', game: '遊戲', pictures: '圖片', music: '音樂'}
  };
  // The game's own loading screen names itself in these four languages.
  var TITLES = {'zh-CN': '布林维克斯', 'zh-TW': '布林維克斯', ko: '브림벡스', vi: 'Brimvéc'};

  // A browser language ("pt-BR", "zh-Hant-TW", "zh") to one of the tables' names.
  function tableName(language) {
    var lang = String(language || '').toLowerCase();
    if (lang.indexOf('zh') === 0)
      return /hant|-tw|-hk|-mo/.test(lang) ? 'zh-TW' : 'zh-CN';
    var short = lang.substring(0, 2);
    return TABLES[short] ? short : 'en';
  }
  function forLanguage(language) {
    var name = tableName(language);
    var table = TABLES[name];
    return {
      name: name,
      title: TITLES[name] || 'Brimvex',
      retry: table.retry,
      // What failed, by kind ("game", "pictures", "music"), in one line.
      failure: function (kinds) {
        return table.failed + kinds.map(function (k) { return table[k] || k; }).join(', ');
      }
    };
  }
  return {forLanguage: forLanguage, tableName: tableName};
})();
